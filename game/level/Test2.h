#pragma once
// An experiment with the spline's arc-length table: on its first frame it puts the follower at the
// parameter of the distance Speed x 3.4 along its spline.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/path/Spline.h"

namespace tether
{
class Test2 final : public Component
{
    TETHER_COMPONENT(Test2)

public:
    static constexpr float kDistanceFactor = 3.4f; // seconds: the distance is Speed times this

    Ref<SplineFollow> m_splineFollow;

    static void Describe(Fields<Test2>& fields);

private:
    void Start() override;
    SplineReparam m_reparam;
};
} // namespace tether
