// HingeConstraints: a btHingeConstraint for each HingeJoint, with its pivots, axes, limits and breaking
// threshold.

#include "engine/physics/HingeConstraints.h"

#include "engine/core/World.h"
#include "engine/physics/BodyRegistry.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/HingeJoint.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace tether
{
HingeConstraints::HingeConstraints(World& world, BulletWorld& bullet, BodyRegistry& registry)
    : _world(world), _bullet(bullet), _registry(registry)
{
}

HingeConstraints::~HingeConstraints() = default;

// Only records the joint; the Bullet constraint is built by the first Step that finds its bodies
// ready.
void HingeConstraints::Add(HingeJoint& joint)
{
    Entry entry;
    entry.joint = &joint;
    _entries.push_back(std::move(entry));
    joint._registered = true;
}

void HingeConstraints::Remove(HingeJoint& joint)
{
    // Drop must come before the erase: the dynamics world holds a raw pointer to the constraint
    // that the entry owns.
    for (Entry& entry : _entries)
        if (entry.joint == &joint)
            Drop(entry);
    std::erase_if(_entries, [&](const Entry& e) { return e.joint == &joint; });
    joint._registered = false;
}

// Reconciles each joint with Bullet. A hinge exists only while its own body, and the connected one
// if set, are simulated and in the Bullet world; until then the joint waits for a later call. dt
// must be the length of the physics step, since the breaking threshold is derived from it.
void HingeConstraints::Step(float dt)
{
    for (Entry& entry : _entries)
    {
        HingeJoint& j = *entry.joint;
        if (j._broken)
            continue;
        // The cached body is looked up again once it is gone or sits on another object.
        Rigidbody* own = j._ownBody.Get();
        if (!own || &own->GetGameObject() != &j.GetGameObject())
        {
            own = j.GetComponent<Rigidbody>();
            j._ownBody = own;
        }
        Rigidbody* other = j.ConnectedBody.Get();
        const bool ready = own && own->IsSimulated() && (!other || other->IsSimulated()) && other != own &&
                           _registry.SlotOfBody(*own).inWorld &&
                           (!other || _registry.SlotOfBody(*other).inWorld);
        const int a = ready ? _registry.IndexOf(*own) : -1;
        const int b = ready && other ? _registry.IndexOf(*other) : -1;
        // Slot indices alone could match after a slot changes hands, so the connected reference is
        // compared too.
        if (entry.constraint &&
            (!ready || a != entry.bodyA || b != entry.bodyB || !(j._builtFor == j.ConnectedBody)))
            Drop(entry);
        if (!ready)
            continue;
        if (!entry.constraint)
        {
            entry.bodyA = a;
            entry.bodyB = b;
            Build(entry);
        }
        if (dt != entry.thresholdDt)
        {
            // Bullet compares impulses, not forces: a BreakForce of 500 at dt 0.02 becomes a
            // threshold of 10. An infinite force never breaks.
            entry.thresholdDt = dt;
            const float threshold = std::isfinite(j.BreakForce) ? j.BreakForce * dt : SIMD_INFINITY;
            entry.constraint->setBreakingImpulseThreshold(threshold);
        }
    }
}

void HingeConstraints::Build(Entry& entry)
{
    HingeJoint& j = *entry.joint;
    BodySlot& a = _registry.bodies[static_cast<std::size_t>(entry.bodyA)];
    const glm::vec3 scaleA = a.rb->GetTransform().LossyScale();
    const btVector3 pivotA = ToBt(j.Anchor * scaleA);
    const glm::vec3 axis = glm::length(j.Axis) > 1e-6f ? glm::normalize(j.Axis) : glm::vec3(1, 0, 0);
    const btVector3 axisA = ToBt(axis);
    if (entry.bodyB >= 0)
    {
        BodySlot& b = _registry.bodies[static_cast<std::size_t>(entry.bodyB)];
        const btTransform& poseA = a.body->getWorldTransform();
        const btTransform& poseB = b.body->getWorldTransform();
        const glm::vec3 scaleB = b.rb->GetTransform().LossyScale();
        btVector3 pivotB;
        if (j.AutoConfigureConnectedAnchor)
        {
            // Takes A's pivot through world space into B's frame, so the hinge starts without a
            // pull. With A at the origin, pivot x = 1 and B at x = 3, pivotB is x = -2; at scale 2
            // the stored anchor is -1.
            pivotB = poseB.invXform(poseA * pivotA);
            j.ConnectedAnchor = ToGlm(pivotB) / glm::max(glm::abs(scaleB), glm::vec3(1e-6f));
        }
        else
        {
            pivotB = ToBt(j.ConnectedAnchor * scaleB);
        }
        // B has no axis setting of its own: A's axis is turned to world space and back into B's
        // frame, so both line up at build time.
        const btVector3 axisB =
            quatRotate(poseB.getRotation().inverse(), quatRotate(poseA.getRotation(), axisA));
        entry.constraint =
            std::make_unique<btHingeConstraint>(*a.body, *b.body, pivotA, pivotB, axisA, axisB);
    }
    else
    {
        // With no other body the hinge is pinned to the world where the pivot is now, so a rebuild
        // pins it at the body's new place.
        entry.constraint = std::make_unique<btHingeConstraint>(*a.body, pivotA, axisA);
    }
    if (j.UseLimits)
        entry.constraint->setLimit(glm::radians(j.Limits.Min), glm::radians(j.Limits.Max));
    // Bullet's flag disables collisions between the linked bodies, hence the negation.
    _bullet.dynamics->addConstraint(entry.constraint.get(), !j.EnableCollision);
    // Zero differs from any real step length, so Step sets the threshold on the new constraint
    // straight away.
    entry.thresholdDt = 0.0f;
    j._constraint = entry.constraint.get();
    j._builtFor = j.ConnectedBody;
}

void HingeConstraints::Drop(Entry& entry)
{
    if (!entry.constraint)
        return;
    _bullet.dynamics->removeConstraint(entry.constraint.get());
    entry.constraint.reset();
    entry.joint->_constraint = nullptr;
    entry.bodyA = entry.bodyB = -1;
}

// Bullet disables a constraint whose impulse passes its threshold, so a disabled hinge is a broken
// one. Meant to follow a world step; the broken joints' handles are appended for the caller.
void HingeConstraints::CheckBreaks(std::vector<Handle>& broken)
{
    for (Entry& entry : _entries)
    {
        if (!entry.constraint || entry.constraint->isEnabled())
            continue;
        Drop(entry);
        // Keeps Step from building the hinge again while the entry is still listed.
        entry.joint->_broken = true;
        broken.push_back(entry.joint->GetHandle());
        _world.Destroy(*entry.joint);
    }
}

// Has to run before the body in this slot is freed, as a constraint refers to its bodies directly.
// The entries stay, so Step can rebuild them.
void HingeConstraints::DropBody(int body)
{
    for (Entry& entry : _entries)
        if (entry.bodyA == body || entry.bodyB == body)
            Drop(entry);
}

void HingeConstraints::DropAll()
{
    for (Entry& entry : _entries)
        Drop(entry);
}
} // namespace tether
