#pragma once
// An authoring action: turns a Spline into an equivalent BezierPath on a new "PathCreator" child of this
// object, optionally in reverse order. Run by an author (tether-author), never during play.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/path/Spline.h"

namespace tether
{
class PathCreatorHelper final : public Component
{
    TETHER_COMPONENT(PathCreatorHelper)

public:
    static constexpr float kNormalsAngle = 90.0f; // degrees

    Ref<tether::Spline> Spline;
    bool IsReversed = false; // the path runs from the spline's last control point to its first

    static void Describe(Fields<PathCreatorHelper>& fields);

    void CreatePathCreator();
};
} // namespace tether
