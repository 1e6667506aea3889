#pragma once
// Ties this object's Rigidbody to ConnectedBody (or to a fixed world point) with a spring that acts only
// while the distance between the two anchor points is outside [MinDistance, MaxDistance]: beyond
// MaxDistance it pulls the anchors together, below MinDistance it pushes them apart, in between it does
// nothing. Spring and Damper act along the line between the anchors (a radial force, not a box per
// axis), solved implicitly each physics step so that stiff springs stay stable.
//
// When the force needed in a step exceeds BreakForce the joint breaks: it stops acting, OnBreak fires
// and the component is destroyed at the end of the frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <limits>

namespace tether
{
class Rigidbody;

class SpringJoint final : public Component
{
    TETHER_COMPONENT(SpringJoint)

public:
    Ref<Rigidbody> ConnectedBody;             // none: the joint holds to ConnectedAnchor in world space
    float Spring = 10.0f;                     // newtons per metre beyond the band
    float Damper = 0.2f;                      // newton seconds per metre, along the line, beyond the band
    float MinDistance = 0.0f;                 // metres between the anchors
    float MaxDistance = 0.0f;                 // metres between the anchors
    glm::vec3 Anchor{0.0f};                   // this object's local frame
    glm::vec3 ConnectedAnchor{0.0f};          // ConnectedBody's local frame, or world space without one
    bool AutoConfigureConnectedAnchor = true; // at the first step: ConnectedAnchor := where Anchor is
    float BreakForce = std::numeric_limits<float>::infinity(); // newtons
    bool EnableCollision = false; // whether the two bodies collide with each other
    EventHook OnBreak;            // fired once when the joint breaks

    static void Describe(Fields<SpringJoint>& fields);

    // Distance between the two anchor points now (0 while the joint has no body).
    float CurrentDistance() const;
    // Magnitude of the force applied in the last physics step, newtons.
    float CurrentForce() const { return _lastForce; }
    bool IsBroken() const { return _broken; }

private:
    void OnEnable() override;
    void OnDisable() override;

    friend class SpringForces;
    bool _registered = false;
    bool _configured = false; // anchors fixed for the current pair of bodies
    bool _broken = false;
    float _lastForce = 0.0f;
    Ref<Rigidbody> _ownBody;
    Ref<Rigidbody> _configuredFor;        // ConnectedBody when the anchors were configured
    glm::vec3 _anchorBody{0.0f};          // Anchor in the own body's frame, scaled
    glm::vec3 _connectedAnchorBody{0.0f}; // ConnectedAnchor in the connected body's frame (or world), scaled
};
} // namespace tether
