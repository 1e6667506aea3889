// PhysicsWorld: the state behind it, the operations that span its parts (registration, building, the
// step) and the world-wide settings. Queries are in PhysicsQueries.cpp.
//
// Index
//   ---- PhysicsState ----
//   ---- The step ----
//   ---- PhysicsWorld ----

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/ThreadClock.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SpringJoint.h"

#include <algorithm>

namespace tether
{
// ---- PhysicsState ----

PhysicsState::PhysicsState(World& owner)
    : BulletWorld(owner), world(owner), registry(owner, *this), sync(owner, *this, registry),
      springs(owner, *this, registry), hinges(owner, *this, registry), triggers(owner, registry)
{
}

PhysicsState::~PhysicsState()
{
    // Components normally unregister before the systems go; take out whatever is left so that Bullet's
    // world never holds an object we have freed.
    hinges.DropAll();
    // Comes after the hinges, because a Bullet constraint refers to the bodies it joins and must
    // not outlive them.
    registry.Clear();
}

void PhysicsState::AddBody(Rigidbody& rb)
{
    const int slot = registry.AddBody(rb);
    // Rigidbody::Synced follows this pointer whenever _body is set, so the two have to be valid
    // together.
    rb._state = this;
    sync.SyncSettings(registry.bodies[static_cast<std::size_t>(slot)]);
    registry.PlaceBody(slot);
}

void PhysicsState::RemoveBody(Rigidbody& rb)
{
    const int slot = registry.IndexOf(rb);
    if (slot < 0)
        return;
    // Joints are released by slot index while the slot still belongs to this body; after
    // registry.RemoveBody the index may no longer stand for it.
    hinges.DropBody(slot);
    springs.UnlinkBody(slot);
    registry.RemoveBody(rb);
}

void PhysicsState::AddCollider(Collider& collider)
{
    registry.AddCollider(collider);
}

// An empty optional skips the trigger pairs altogether, while an optional holding a null body
// pointer still ends them.
void PhysicsState::RemoveCollider(Collider& collider)
{
    // Pairs it was in end now, while both sides are still alive.
    if (const std::optional<Rigidbody*> body = registry.RemoveCollider(collider))
        triggers.EndPairsOf(collider, *body);
}

BodySlot* PhysicsState::SlotOf(const Rigidbody& rb)
{
    if (!rb.IsSimulated())
        return nullptr;
    BodySlot& s = registry.SlotOfBody(rb);
    sync.SyncSettings(s);
    return &s;
}

void PhysicsState::Flush()
{
    if (!registry.structureDirty)
        return;
    // Cleared before the work, so that a change marked while it runs leaves the flag set for the
    // next Flush.
    registry.structureDirty = false;
    // Colliders come before bodies, so a body marked dirty while a collider is resolved is still
    // rebuilt in this flush. The loop goes by index and rereads the size because the list may grow
    // under it, which would invalidate iterators.
    for (std::size_t i = 0; i < registry.dirtyColliders.size(); ++i)
    {
        const int c = registry.dirtyColliders[i];
        ColliderSlot& s = registry.colliders[static_cast<std::size_t>(c)];
        // A slot may have been emptied since it was queued, and an index queued twice is handled
        // once, as the first visit clears the flag.
        if (!s.collider || !s.dirty)
            continue;
        s.dirty = false;
        registry.ResolveCollider(c);
    }
    registry.dirtyColliders.clear();
    for (std::size_t i = 0; i < registry.dirtyBodies.size(); ++i)
    {
        const int b = registry.dirtyBodies[i];
        BodySlot& s = registry.bodies[static_cast<std::size_t>(b)];
        if (!s.rb || !s.dirty)
            continue;
        s.dirty = false;
        registry.RebuildShape(b);
        sync.SyncSettings(s);
        // Last, when the shape and the settings are both in place.
        registry.AddBodyToWorld(s);
    }
    registry.dirtyBodies.clear();
    if (registry.listsDirty)
        registry.RebuildLists();
}

// False means that no group present matches the mask, so the query has nothing to find: groups
// 0b0101 with mask 0b0010 give 0.
bool PhysicsState::PrepareQuery(std::uint32_t layerMask)
{
    Flush();
    sync.RefreshAabbs(layerMask);
    return (PresentGroups() & layerMask) != 0;
}

// ---- The step ----

void PhysicsState::Step(float dt)
{
    sync.lastDt = dt;
    Flush();
    sync.SyncAllSettings(dt);
    sync.SyncFromTransforms();
    Flush();                          // colliders whose scale changed
    sync.RecordStartsAndApplyMoves(); // after teleports, which are never drawn in between
    springs.Step(dt, brokenJoints);
    // Read once, so that the break check after the step runs exactly when hinges.Step did.
    const bool anyHinge = !hinges.Empty();
    if (anyHinge)
        hinges.Step(dt);

    if (timeBulletSteps)
    {
        const double start = MonotonicSeconds();
        // With zero substeps Bullet takes the whole dt as one step: 0.02 advances the world by
        // 0.02, with no remainder carried over to the next call.
        dynamics->stepSimulation(dt, 0);
        bulletStepSeconds += MonotonicSeconds() - start;
        ++bulletSteps;
    }
    else
        dynamics->stepSimulation(dt, 0);
    sync.aabbsStale = true;

    sync.WriteBack();
    if (anyHinge)
        hinges.CheckBreaks(brokenJoints);
    // The second test keeps the update running while pairs from earlier steps remain, even if no
    // trigger is registered any more.
    if (registry.triggerCount > 0 || !triggers.Empty())
        triggers.Update(*dispatcher);
    // Handlers run last, when the poses are written back and the triggers compared, because they
    // may change bodies and joints.
    if (!brokenJoints.empty())
        FireJointBreaks();
}

void PhysicsState::FireJointBreaks()
{
    std::vector<Handle> broken;
    // Swapped into a local, so that a handler which leads to new breaks cannot alter the vector
    // being walked.
    broken.swap(brokenJoints);
    for (Handle handle : broken)
    {
        // An earlier handler may have destroyed this joint. A null object fails both casts and is
        // skipped.
        Object* object = world.Resolve(handle);
        if (auto* spring = dynamic_cast<SpringJoint*>(object))
            spring->OnBreak.Invoke();
        else if (auto* hinge = dynamic_cast<HingeJoint*>(object))
            hinge->OnBreak.Invoke();
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(World& world) : _world(world), _state(std::make_unique<PhysicsState>(world)) {}

// Defined here because unique_ptr needs the complete PhysicsState to delete it, and the header
// just forward-declares it.
PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::Gravity() const
{
    return ToGlm(_state->gravity);
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    PhysicsState& s = *_state;
    s.gravity = ToBt(gravity);
    s.dynamics->setGravity(s.gravity);
    // Bullet's own setGravity passes the value on to awake bodies only. Sleeping ones get it here
    // and are woken, or a crate at rest would stay put when gravity flips.
    for (BodySlot* slot : s.registry.bodyList)
    {
        BodySlot& body = *slot;
        if (body.rb && body.useGravity && !body.kinematic) // a body removed since the last flush has none
        {
            body.body->setGravity(s.gravity);
            body.body->activate(true);
        }
    }
}

void PhysicsWorld::OnPhysicsStep(float fixedDeltaTime)
{
    _state->Step(fixedDeltaTime);
}

void PhysicsWorld::SyncTransforms()
{
    _state->Flush();
    _state->sync.SyncFromTransforms();
    // Flushes again for colliders the sync found rescaled, then refreshes the bounds; the returned
    // answer is not needed.
    _state->PrepareQuery();
}

std::optional<std::pair<glm::vec3, glm::quat>> PhysicsWorld::InterpolatedPose(const Rigidbody& rb,
                                                                              float fraction)
{
    if (!rb.IsSimulated())
        return std::nullopt;
    const BodySlot& s = _state->registry.SlotOfBody(rb);
    if (!s.movedInStep || !s.inWorld || s.pose.Changed())
        return std::nullopt;
    // Clamped so that the pose stays between the two ends: from x = 2 to x = 4, a fraction of 0.25
    // gives 2.5 and 1.5 gives 4.
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    const btTransform& end = s.body->getWorldTransform();
    const btVector3 position = s.stepStart.getOrigin().lerp(end.getOrigin(), t);
    const btQuaternion rotation = s.stepStart.getRotation().slerp(end.getRotation(), t);
    return std::pair(ToGlm(position), ToGlm(rotation));
}

int PhysicsWorld::CollisionObjectCount() const
{
    _state->Flush();
    return _state->dynamics->getNumCollisionObjects();
}
} // namespace tether
