#pragma once
// A body simulated by the PhysicsWorld: the colliders on its object and on children without a body of
// their own make up its shape. Dynamic bodies move under gravity, forces and contacts and write their
// pose back to the Transform after each physics step; kinematic bodies move only where code puts them
// (MovePosition pushes dynamic bodies out of the way, setting the Transform or SetPosition teleports).
//
// The fields are the authored values and may be written at run time too: the body picks changes up
// before its next use (any call below but Position and Rotation, which no field changes) and at every
// physics step. The body's origin is its Transform's origin (also the centre of mass).

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/physics/ForceMode.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tether
{
class PhysicsWorld;
struct BodySlot;
struct PhysicsState;

class Rigidbody final : public Component
{
    TETHER_COMPONENT(Rigidbody)

public:
    // Bits of Constraints: frozen axes of world position and rotation.
    static constexpr int kFreezePositionX = 1 << 1;
    static constexpr int kFreezePositionY = 1 << 2;
    static constexpr int kFreezePositionZ = 1 << 3;
    static constexpr int kFreezeRotationX = 1 << 4;
    static constexpr int kFreezeRotationY = 1 << 5;
    static constexpr int kFreezeRotationZ = 1 << 6;
    static constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
    static constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
    static constexpr int kFreezeAll = kFreezePosition | kFreezeRotation;

    float Mass = 1.0f;         // kilograms, > 0
    float Drag = 0.0f;         // per second: each step velocity *= 1 / (1 + Drag * dt)
    float AngularDrag = 0.05f; // per second, the same for the angular velocity
    bool UseGravity = true;
    bool IsKinematic = false;
    int Constraints = 0; // kFreeze* bits; a frozen position axis keeps the value it had when frozen

    static void Describe(Fields<Rigidbody>& fields);

    // ---- State (world space) ----
    glm::vec3 Velocity() const; // metres per second
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const; // radians per second
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position); // teleport: no push, velocity kept
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    // The velocity of a point fixed to the body, at worldPoint.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    // Kinematic bodies travel there during the next step, pushing dynamic bodies in the way; a dynamic
    // body is teleported there at the next step. Position() reads the old pose until that step.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // ---- Forces (ignored by kinematic bodies; they wake a sleeping body) ----
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `position`, falling off linearly to nothing at `radius` (0: no fall-off), applied
    // at the point of the body's colliders nearest to the explosion. upwardsModifier moves the apparent
    // centre down by that much, so the push lifts.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // ---- Sleeping ----
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Same as writing the field (the change applies at once).
    void SetKinematic(bool kinematic);
    void SetMass(float mass);
    void SetUseGravity(bool useGravity);
    void SetConstraints(int constraints);

    // True while it takes part in the simulation (enabled on an active object).
    bool IsSimulated() const { return _slot >= 0; }

private:
    void OnEnable() override;
    void OnDisable() override;
    PhysicsWorld* Physics() const;
    // The body's slot with the fields applied, or nullptr while it is not simulated.
    BodySlot* Synced() const;

    friend struct BodyRegistry;
    friend struct PhysicsState;
    int _slot = -1;                 // index of this body in the PhysicsWorld while registered
    BodySlot* _body = nullptr;      // that slot (slots stay put), kept so that each read need not find it
    PhysicsState* _state = nullptr; // the state it is registered with
};
} // namespace tether
