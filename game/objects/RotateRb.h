#pragma once
// Turns the rigid body of Rotator at a steady rate: each physics step its Euler angles (degrees) grow by
// Vector x Speed x the fixed step, applied through move-rotation.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

namespace tether
{
class Rigidbody;

class RotateRb final : public Component
{
    TETHER_COMPONENT(RotateRb)

public:
    float Speed = 0.0f;                 // overall rate factor
    glm::vec3 Vector = glm::vec3(0.0f); // degrees per second about x, y, z per unit of Speed
    Ref<Transform> Rotator;             // the object whose rigid body turns

    static void Describe(Fields<RotateRb>& fields);

private:
    void Awake() override;
    void FixedUpdate() override;

    Ref<Rigidbody> _rb;
};
} // namespace tether
