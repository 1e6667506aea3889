#pragma once
// Shuttles the rigid body on its own object between two points. The points are authored as offsets from
// where the body starts and turned into world points on the first frame; each physics step the body is
// moved (move-position) toward the current target by at most Speed x the fixed step, and heads for the
// other point once less than 0.1 from it.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

namespace tether
{
class Rigidbody;

class MoveRigidbody final : public Component
{
    TETHER_COMPONENT(MoveRigidbody)

public:
    static constexpr float kArriveDistance = 0.1f; // world units from the target that count as there

    glm::vec3 Point1 = glm::vec3(0.0f); // offset from the start, a world point after the first frame
    glm::vec3 Point2 = glm::vec3(0.0f); // the same
    bool MoveTo1 = false;               // heading for Point1 (else Point2); toggled on arrival
    float Speed = 0.0f;                 // world units per second of game time

    static void Describe(Fields<MoveRigidbody>& fields);

private:
    void Start() override;
    void FixedUpdate() override;

    Ref<Rigidbody> _rb;
    bool _pathFixed = false; // Point1 and Point2 are world points
};
} // namespace tether
