// SpringForces: the radial spring-damper of each SpringJoint, solved implicitly per step, and the
// collision ignores between the two bodies of a joint.
//
// Index
//   ---- Forces ----
//   ---- Collision ignores ----

#include "engine/physics/SpringForces.h"

#include "engine/core/World.h"
#include "engine/physics/BodyRegistry.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/SpringJoint.h"

#include <glm/common.hpp>

#include <cmath>

namespace tether
{
namespace
{
// The velocity of a point of the body (arm from its origin) once this step's gravity and forces act;
// for a kinematic body, the velocity of its move in this step.
btVector3 PredictedVelocity(const btRigidBody& body, const btVector3& arm, float dt)
{
    if (body.isKinematicObject())
        return (body.getWorldTransform().getOrigin() - body.getInterpolationWorldTransform().getOrigin()) /
               dt;
    btVector3 velocity = body.getVelocityInLocalPoint(arm);
    if (body.getInvMass() > 0)
        velocity +=
            (body.getGravity() * body.getLinearFactor() + body.getTotalForce() * body.getInvMass()) * dt;
    return velocity;
}
} // namespace

// ---- Forces ----

void SpringForces::Add(SpringJoint& joint)
{
    _springs.push_back(&joint);
    joint._registered = true;
    joint._configured = false;
}

void SpringForces::Remove(SpringJoint& joint)
{
    Unlink(joint);
    std::erase(_springs, &joint);
    joint._registered = false;
    joint._configured = false;
}

void SpringForces::Step(float dt, std::vector<Handle>& broken)
{
    for (SpringJoint* joint : _springs)
    {
        SpringJoint& j = *joint;
        if (j._broken)
            continue;
        Rigidbody* own = j._ownBody.Get();
        if (!own || !own->IsSimulated() || &own->GetGameObject() != &j.GetGameObject())
        {
            own = j.GetComponent<Rigidbody>();
            j._ownBody = own;
            j._configured = false;
            if (!own || !own->IsSimulated())
                continue;
        }
        Rigidbody* other = j.ConnectedBody.Get();
        if (other == own || (other && !other->IsSimulated()))
            continue;
        BodySlot& a = _registry.SlotOfBody(*own);
        BodySlot* b = other ? &_registry.SlotOfBody(*other) : nullptr;
        if (!j._configured || !(j._configuredFor == j.ConnectedBody))
            Configure(j, a, b);

        const btTransform& poseA = a.body->getWorldTransform();
        const btVector3 pointA = poseA * ToBt(j._anchorBody);
        const btVector3 pointB =
            b ? b->body->getWorldTransform() * ToBt(j._connectedAnchorBody) : ToBt(j._connectedAnchorBody);
        const btVector3 delta = pointB - pointA;
        const btScalar length = delta.length();
        btScalar excess = 0; // beyond the band: > 0 stretched, < 0 compressed
        if (length > j.MaxDistance)
            excess = length - j.MaxDistance;
        else if (length < j.MinDistance)
            excess = length - j.MinDistance;
        j._lastForce = 0.0f;
        if (excess == 0 || length < 1e-6f)
            continue;

        const btVector3 n = delta / length;
        const btVector3 armA = pointA - poseA.getOrigin();
        const btVector3 armB = b ? pointB - b->body->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
        const btVector3 velocityA = PredictedVelocity(*a.body, armA, dt);
        const btVector3 velocityB = b ? PredictedVelocity(*b->body, armB, dt) : btVector3(0, 0, 0);
        const btScalar rate = (velocityB - velocityA).dot(n); // how fast the anchors separate
        const btScalar inverseMass = a.body->getInvMass() + (b ? b->body->getInvMass() : 0);
        if (inverseMass <= 0)
            continue;
        // Implicit spring-damper along n: the impulse uses the excess and rate at the end of the step,
        // so it cannot overshoot however stiff the spring. The rate includes this step's gravity and
        // forces, so that a steady pull F stretches the spring by exactly F / Spring.
        const btScalar k = j.Spring, c = j.Damper;
        const btScalar impulse =
            dt * (k * excess + (k * dt + c) * rate) / (1 + dt * inverseMass * (k * dt + c));
        const float force = std::fabs(impulse) / dt;
        if (force > j.BreakForce)
        {
            j._broken = true;
            Unlink(j);
            broken.push_back(j.GetHandle());
            _world.Destroy(j);
            continue;
        }
        j._lastForce = force;
        a.body->activate();
        a.body->applyImpulse(n * impulse, armA);
        if (b)
        {
            b->body->activate();
            b->body->applyImpulse(-n * impulse, armB);
        }
    }
}

void SpringForces::Configure(SpringJoint& j, BodySlot& own, BodySlot* connected)
{
    const glm::vec3 scaleA = own.rb->GetTransform().LossyScale();
    j._anchorBody = j.Anchor * scaleA;
    const btVector3 anchorWorld = own.body->getWorldTransform() * ToBt(j._anchorBody);
    if (connected)
    {
        const glm::vec3 scaleB = connected->rb->GetTransform().LossyScale();
        if (j.AutoConfigureConnectedAnchor)
        {
            j._connectedAnchorBody = ToGlm(connected->body->getWorldTransform().invXform(anchorWorld));
            j.ConnectedAnchor = j._connectedAnchorBody / glm::max(glm::abs(scaleB), glm::vec3(1e-6f));
        }
        else
        {
            j._connectedAnchorBody = j.ConnectedAnchor * scaleB;
        }
    }
    else
    {
        if (j.AutoConfigureConnectedAnchor)
            j.ConnectedAnchor = ToGlm(anchorWorld);
        j._connectedAnchorBody = j.ConnectedAnchor;
    }
    j._configured = true;
    j._configuredFor = j.ConnectedBody;
    Unlink(j);
    if (connected && !j.EnableCollision)
        Link(j, _registry.IndexOf(*own.rb), _registry.IndexOf(*connected->rb));
}

// ---- Collision ignores ----

void SpringForces::Link(const SpringJoint& owner, int bodyA, int bodyB)
{
    btRigidBody* a = _registry.bodies[static_cast<std::size_t>(bodyA)].body.get();
    btRigidBody* b = _registry.bodies[static_cast<std::size_t>(bodyB)].body.get();
    a->setIgnoreCollisionCheck(b, true);
    b->setIgnoreCollisionCheck(a, true);
    // A pair formed before the link would keep its contacts: drop it.
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle())
    {
        btOverlappingPairCache* cache = _bullet.dynamics->getPairCache();
        if (btBroadphasePair* pair = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
            cache->cleanOverlappingPair(*pair, _bullet.dispatcher.get());
    }
    _links.push_back(IgnoreLink{&owner, bodyA, bodyB});
}

void SpringForces::Restore(const IgnoreLink& link)
{
    btRigidBody* a = _registry.bodies[static_cast<std::size_t>(link.bodyA)].body.get();
    btRigidBody* b = _registry.bodies[static_cast<std::size_t>(link.bodyB)].body.get();
    if (a && b)
    {
        a->setIgnoreCollisionCheck(b, false);
        b->setIgnoreCollisionCheck(a, false);
    }
}

void SpringForces::Unlink(const SpringJoint& owner)
{
    for (const IgnoreLink& link : _links)
        if (link.owner == &owner)
            Restore(link);
    std::erase_if(_links, [&](const IgnoreLink& l) { return l.owner == &owner; });
}

void SpringForces::UnlinkBody(int body)
{
    for (const IgnoreLink& link : _links)
    {
        if (link.bodyA != body && link.bodyB != body)
            continue;
        Restore(link);
        for (SpringJoint* joint : _springs)
            if (joint == link.owner)
                joint->_configured = false; // linked again when both bodies are back
    }
    std::erase_if(_links, [&](const IgnoreLink& l) { return l.bodyA == body || l.bodyB == body; });
}
} // namespace tether
