/*
 * Lists the hinge settings for reflection and ties the component to its world's physics: enabling
 * puts the joint among the HingeConstraints entries, disabling takes it out, and Angle reads the
 * Bullet constraint built in between.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <glm/trigonometric.hpp>

namespace tether
{
void JointLimits::Describe(Fields<JointLimits>& fields)
{
    fields.Add("Min", &JointLimits::Min);
    fields.Add("Max", &JointLimits::Max);
    fields.Add("Bounciness", &JointLimits::Bounciness);
    fields.Add("BounceMinVelocity", &JointLimits::BounceMinVelocity);
    fields.Add("ContactDistance", &JointLimits::ContactDistance);
}

void HingeJoint::Describe(Fields<HingeJoint>& fields)
{
    fields.Add("ConnectedBody", &HingeJoint::ConnectedBody);
    fields.Add("Anchor", &HingeJoint::Anchor);
    fields.Add("Axis", &HingeJoint::Axis);
    fields.Add("ConnectedAnchor", &HingeJoint::ConnectedAnchor);
    fields.Add("AutoConfigureConnectedAnchor", &HingeJoint::AutoConfigureConnectedAnchor);
    fields.Add("UseLimits", &HingeJoint::UseLimits);
    fields.Add("Limits", &HingeJoint::Limits);
    fields.Add("BreakForce", &HingeJoint::BreakForce);
    fields.Add("EnableCollision", &HingeJoint::EnableCollision);
    fields.Add("OnBreak", &HingeJoint::OnBreak);
}

void HingeJoint::OnEnable()
{
    GetWorld().GetSystem<PhysicsWorld>().State().hinges.Add(*this);
}

void HingeJoint::OnDisable()
{
    // The physics system is looked up and may be null here, and then there is no entry to remove.
    if (PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>())
        physics->State().hinges.Remove(*this);
}

float HingeJoint::Angle() const
{
    // Bullet gives radians, so a quarter turn of about 1.571 comes back as 90. The pointer is
    // borrowed and must be null whenever no constraint exists.
    return _constraint ? glm::degrees(_constraint->getHingeAngle()) : 0.0f;
}
} // namespace tether
