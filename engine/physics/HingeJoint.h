#pragma once
// Lets this object's Rigidbody turn about one axis through Anchor relative to ConnectedBody (or to the
// world), on Bullet's hinge constraint. Limits, when used, bound the angle in degrees.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <limits>

class btHingeConstraint;

namespace tether
{
class Rigidbody;

struct JointLimits
{
    float Min = 0.0f;               // degrees
    float Max = 0.0f;               // degrees
    float Bounciness = 0.0f;        // kept for authoring and copying; Bullet's hinge limit does not bounce
    float BounceMinVelocity = 0.2f; // kept for authoring and copying
    float ContactDistance = 0.0f;   // kept for authoring and copying

    static void Describe(Fields<JointLimits>& fields);
};

class HingeJoint final : public Component
{
    TETHER_COMPONENT(HingeJoint)

public:
    Ref<Rigidbody> ConnectedBody;     // none: hinged to the world at Anchor
    glm::vec3 Anchor{0.0f};           // this object's local frame
    glm::vec3 Axis{1.0f, 0.0f, 0.0f}; // this object's local frame
    glm::vec3 ConnectedAnchor{0.0f};  // ConnectedBody's local frame
    bool AutoConfigureConnectedAnchor = true;
    bool UseLimits = false;
    JointLimits Limits;
    float BreakForce = std::numeric_limits<float>::infinity(); // newtons
    bool EnableCollision = false;
    EventHook OnBreak;

    static void Describe(Fields<HingeJoint>& fields);

    // Angle of the hinge now, degrees (0 while not built).
    float Angle() const;
    bool IsBroken() const { return _broken; }

private:
    void OnEnable() override;
    void OnDisable() override;

    friend class HingeConstraints;
    bool _registered = false;
    bool _broken = false;
    btHingeConstraint* _constraint = nullptr; // owned by the PhysicsWorld while built
    Ref<Rigidbody> _ownBody;
    Ref<Rigidbody> _builtFor;
};
} // namespace tether
