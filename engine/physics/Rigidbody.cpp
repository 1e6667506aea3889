/*
 * Carries a Rigidbody component's calls to the Bullet body behind it. Enabling registers the
 * component with the PhysicsWorld and disabling takes it out. In between, calls that depend on the
 * fields go through Synced(), which applies field edits first, so a field write and the call after
 * it agree. While the body is not registered, poses are read from and written to the Transform,
 * velocities read as zero and forces are dropped. SetPosition and SetRotation act at once, whereas
 * MovePosition and MoveRotation leave a target for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <glm/geometric.hpp>

#include <limits>

namespace tether
{
void Rigidbody::Describe(Fields<Rigidbody>& fields)
{
    fields.Add("Mass", &Rigidbody::Mass);
    fields.Add("Drag", &Rigidbody::Drag);
    fields.Add("AngularDrag", &Rigidbody::AngularDrag);
    fields.Add("UseGravity", &Rigidbody::UseGravity);
    fields.Add("IsKinematic", &Rigidbody::IsKinematic);
    fields.Add("Constraints", &Rigidbody::Constraints);
    // Operations scenes may bind (event hooks, animation events).
    fields.Method("WakeUp", &Rigidbody::WakeUp);
    fields.Method("Sleep", &Rigidbody::Sleep);
    fields.Method("SetKinematic", &Rigidbody::SetKinematic);
    fields.Method("SetUseGravity", &Rigidbody::SetUseGravity);
}

void Rigidbody::OnEnable()
{
    GetWorld().GetSystem<PhysicsWorld>().State().AddBody(*this);
}

// Physics() looks the system up without creating it, so a body disabled when there is no
// PhysicsWorld does not bring one into being.
void Rigidbody::OnDisable()
{
    if (PhysicsWorld* physics = Physics())
        physics->State().RemoveBody(*this);
}

PhysicsWorld* Rigidbody::Physics() const
{
    return GetWorld().FindSystem<PhysicsWorld>();
}

BodySlot* Rigidbody::Synced() const
{
    if (_body)
        _state->sync.SyncSettings(*_body, *this);
    return _body;
}

// ---- State ----

glm::vec3 Rigidbody::Velocity() const
{
    const BodySlot* s = Synced();
    return s ? ToGlm(s->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    // An axis whose linear factor is 0 takes no speed: with factor (1, 0, 1), a velocity of (3, 5,
    // 2) is stored as (3, 0, 2).
    s->body->setLinearVelocity(ToBt(velocity) * s->body->getLinearFactor());
    // Setting a velocity does not wake a sleeping body in Bullet, so without this it would stay
    // where it is.
    s->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    const BodySlot* s = Synced();
    return s ? ToGlm(s->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond)
{
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    s->body->setAngularVelocity(ToBt(radiansPerSecond) * s->body->getAngularFactor());
    s->body->activate(true);
}

// The pose does not depend on the fields (none of them moves the body when applied), so reading it applies
// nothing: a plain read of the body, which the game does several times a step.
glm::vec3 Rigidbody::Position() const
{
    return _body ? ToGlm(_body->body->getWorldTransform().getOrigin()) : GetTransform().Position();
}

void Rigidbody::SetPosition(const glm::vec3& position)
{
    BodySlot* s = Synced();
    if (!s)
    {
        GetTransform().SetPosition(position);
        return;
    }
    // Starts from the current pose, so that the rotation is kept.
    btTransform pose = s->body->getWorldTransform();
    pose.setOrigin(ToBt(position));
    _state->sync.Teleport(*s, pose);
    // Brings the Transform along at once, so that code reading it before the next step finds the
    // new place.
    _state->sync.WriteTransform(*s);
}

glm::quat Rigidbody::Rotation() const
{
    return _body ? ToGlm(_body->body->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void Rigidbody::SetRotation(const glm::quat& rotation)
{
    BodySlot* s = Synced();
    if (!s)
    {
        GetTransform().SetRotation(rotation);
        return;
    }
    btTransform pose = s->body->getWorldTransform();
    pose.setRotation(ToBt(glm::normalize(rotation)));
    const glm::vec3 frozen = s->frozen; // turning keeps the planes of frozen axes
    _state->sync.Teleport(*s, pose);
    // Restored before the Transform is written, since Teleport is given a whole new pose and may
    // take the frozen planes from it. SetPosition leaves them as Teleport sets them.
    s->frozen = frozen;
    _state->sync.WriteTransform(*s);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const
{
    const BodySlot* s = Synced();
    if (!s)
        return glm::vec3(0.0f);
    // Bullet expects an offset from the centre of mass along world axes, not a point in the body's
    // turned frame. The result is linear velocity plus spin cross arm: spin (0, 2, 0) with arm (1,
    // 0, 0) adds (0, 0, -2).
    const btVector3 arm = ToBt(worldPoint) - s->body->getWorldTransform().getOrigin();
    return ToGlm(s->body->getVelocityInLocalPoint(arm));
}

void Rigidbody::MovePosition(const glm::vec3& position)
{
    BodySlot* s = Synced();
    if (!s)
    {
        GetTransform().SetPosition(position);
        return;
    }
    // Just recorded here; the step applies it in RecordStartsAndApplyMoves. A second call before
    // then replaces the target, and a pending rotation is kept apart from it.
    s->hasMove = true;
    s->movePosition = ToBt(position);
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    BodySlot* s = Synced();
    if (!s)
    {
        GetTransform().SetRotation(rotation);
        return;
    }
    s->hasRotate = true;
    s->moveRotation = ToBt(glm::normalize(rotation));
}

// ---- Forces ----

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    btRigidBody& body = *s->body;
    // Taken from the body, so it is the mass in effect. An infinite mass has an inverse of 0 and
    // gives 0 here instead of a division by zero.
    const btScalar mass = body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
    body.activate(true);
    // Forces add up until the step and act over its dt, while impulses change the velocity at
    // once. The two modes that ignore mass are multiplied by it because Bullet divides it out
    // again: on a 2 kg body a VelocityChange of 3 becomes an impulse of 6, which gives 3.
    switch (mode)
    {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(ToBt(force) * mass);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(ToBt(force) * mass);
            break;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode)
{
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    btRigidBody& body = *s->body;
    const btScalar mass = body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
    const btVector3 arm = ToBt(worldPoint) - body.getWorldTransform().getOrigin();
    body.activate(true);
    switch (mode)
    {
        case ForceMode::Force:
            body.applyForce(ToBt(force), arm);
            break;
        case ForceMode::Acceleration:
            body.applyForce(ToBt(force) * mass, arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(ToBt(force), arm);
            break;
        case ForceMode::VelocityChange:
            // The linear velocity changes by the given amount whatever the mass, but the spin
            // still depends on the arm and the inertia.
            body.applyImpulse(ToBt(force) * mass, arm);
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    btRigidBody& body = *s->body;
    body.activate(true);
    switch (mode)
    {
        case ForceMode::Force:
            body.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration. Bullet keeps the inverse inertia, so
            // it is inverted back, in world axes for the present orientation.
            body.applyTorque(body.getInvInertiaTensorWorld().inverse() * ToBt(torque));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            // Added straight to the spin, so inertia plays no part; the factor drops the frozen
            // axes.
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    if (PhysicsWorld* physics = Physics())
        physics->State().Flush(); // the body's colliders, even if added this frame
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    // The push acts at the point of the body nearest to the explosion.
    const glm::vec3 centre = Position();
    // Stays at the centre when the body has no colliders.
    glm::vec3 nearest = centre;
    float best = std::numeric_limits<float>::infinity();
    for (int c : s->colliders)
    {
        const Collider* collider = _state->registry.colliders[static_cast<std::size_t>(c)].collider;
        const glm::vec3 point = collider->ClosestPoint(position);
        const float d = glm::distance(point, position);
        if (d < best)
        {
            best = d;
            nearest = point;
        }
    }
    const float distance = glm::distance(nearest, position);
    if (radius > 0.0f && distance > radius)
        return;
    // Cannot be negative, as greater distances have returned above: radius 10 and distance 4 give
    // 0.6, and the edge gives 0.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Affects the direction alone; the fall-off uses the real position. With the explosion at the
    // origin, a modifier of 1 and the nearest point at (3, 0, 0), the direction is (3, 1, 0).
    const glm::vec3 apparent = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 direction = nearest - apparent;
    if (glm::length(direction) < 1e-6f)
        direction = centre - apparent; // the explosion is inside the body: push from its centre
    // The apparent explosion is at the body's centre as well. Straight up is chosen because
    // normalizing a zero vector would give NaN.
    if (glm::length(direction) < 1e-6f)
        direction = glm::vec3(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(glm::normalize(direction) * (force * falloff), nearest, mode);
}

// ---- Sleeping ----

void Rigidbody::Sleep()
{
    BodySlot* s = Synced();
    if (!s || s->kinematic)
        return;
    // Cleared first, so that the body does not carry on with its old speed when it is woken.
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    s->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    if (BodySlot* s = Synced(); s && !s->kinematic)
        s->body->activate(true);
}

bool Rigidbody::IsSleeping() const
{
    const BodySlot* s = Synced();
    return s && s->body->getActivationState() == ISLAND_SLEEPING;
}

// ---- Settings ----

void Rigidbody::SetKinematic(bool kinematic)
{
    IsKinematic = kinematic;
    // Applies the field now instead of at the next step. While unregistered, the value waits in
    // the field until AddBody applies it.
    Synced();
}

void Rigidbody::SetMass(float mass)
{
    Mass = mass;
    Synced();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    UseGravity = useGravity;
    Synced();
}

void Rigidbody::SetConstraints(int constraints)
{
    Constraints = constraints;
    Synced();
}
} // namespace tether
