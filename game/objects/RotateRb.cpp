/*
 * Finds the rigid body on Rotator's object once, in Awake, and turns it in FixedUpdate; a Rotator
 * assigned later is not picked up.
 */
#include "game/objects/RotateRb.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace tether
{
void RotateRb::Describe(Fields<RotateRb>& fields)
{
    fields.Add("Speed", &RotateRb::Speed);
    fields.Add("Vector", &RotateRb::Vector);
    fields.Add("Rotator", &RotateRb::Rotator);
}

void RotateRb::Awake()
{
    if (Transform* rotator = Rotator.Get())
        _rb = rotator->GetGameObject().GetComponent<Rigidbody>();
}

void RotateRb::FixedUpdate()
{
    Rigidbody* body = _rb.Get();
    if (!body)
        return;
    const glm::vec3 euler = QuatToEulerDegrees(body->Rotation());
    // Speed 2, Vector (0, 45, 0) and a 0.02 s step add 1.8 degrees to y.
    body->MoveRotation(EulerDegreesToQuat(euler + Vector * Speed * GetWorld().GetTime().FixedDeltaTime));
}
} // namespace tether
