/*
 * Keeps the joint registered with the physics world's SpringForces while it is enabled, and
 * measures the gap between its anchors on request. The pull itself is worked out in
 * SpringForces::Step, which reads the fields described here.
 */
#include "engine/physics/SpringJoint.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <glm/geometric.hpp>

namespace tether
{
void SpringJoint::Describe(Fields<SpringJoint>& fields)
{
    fields.Add("ConnectedBody", &SpringJoint::ConnectedBody);
    fields.Add("Spring", &SpringJoint::Spring);
    fields.Add("Damper", &SpringJoint::Damper);
    fields.Add("MinDistance", &SpringJoint::MinDistance);
    fields.Add("MaxDistance", &SpringJoint::MaxDistance);
    fields.Add("Anchor", &SpringJoint::Anchor);
    fields.Add("ConnectedAnchor", &SpringJoint::ConnectedAnchor);
    fields.Add("AutoConfigureConnectedAnchor", &SpringJoint::AutoConfigureConnectedAnchor);
    fields.Add("BreakForce", &SpringJoint::BreakForce);
    fields.Add("EnableCollision", &SpringJoint::EnableCollision);
    fields.Add("OnBreak", &SpringJoint::OnBreak);
}

void SpringJoint::OnEnable()
{
    GetWorld().GetSystem<PhysicsWorld>().State().springs.Add(*this);
}

void SpringJoint::OnDisable()
{
    // Remove also lets the two bodies collide again and clears _configured, so a later enable
    // fixes the anchors afresh.
    if (PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>())
        physics->State().springs.Remove(*this);
}

float SpringJoint::CurrentDistance() const
{
    const Rigidbody* own = GetComponent<Rigidbody>();
    if (!own)
        return 0.0f;
    const glm::vec3 anchor = GetTransform().TransformPoint(Anchor);
    const Rigidbody* connected = ConnectedBody.Get();
    // Before the first step configures the joint, an automatic ConnectedAnchor still holds its
    // earlier value, so the distance is measured to that.
    const glm::vec3 other =
        connected ? connected->GetTransform().TransformPoint(ConnectedAnchor) : ConnectedAnchor;
    return glm::distance(anchor, other);
}
} // namespace tether
