// PhysicsWorld: the Bullet world of one World with its bodies, colliders and joints, the physics step,
// trigger events and queries.
//
// Index
//   ---- Helpers ----
//   ---- Construction ----
//   ---- Registration ----
//   ---- Building ----
//   ---- Bodies ----
//   ---- The step ----
//   ---- Joints ----
//   ---- Triggers ----
//   ---- Queries ----
//   ---- PhysicsWorld ----

#include "engine/physics/PhysicsWorld.h"

#include "engine/assets/Layers.h"
#include "engine/core/Assert.h"
#include "engine/core/Ray.h"
#include "engine/core/World.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SpringJoint.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tether
{
// ---- Helpers ----

std::uint64_t TransformChainStamp(const Transform& transform)
{
    // FNV-1a over (transform, version) up the chain: a move or re-parenting anywhere above changes it.
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* t = &transform; t; t = t->Parent())
    {
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->Version()) * 1099511628211ull;
    }
    return h;
}

btTransform ShapeFrameWorld(const Collider& collider, const glm::vec3& scale)
{
    const Transform& t = collider.GetTransform();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 position = t.Position() + rotation * (collider.ShapeCenter() * scale);
    return btTransform(ToBt(rotation), ToBt(position));
}

namespace
{
constexpr int kFrozenPositionBits[3] = {Rigidbody::kFreezePositionX, Rigidbody::kFreezePositionY,
                                        Rigidbody::kFreezePositionZ};
constexpr int kFrozenRotationBits[3] = {Rigidbody::kFreezeRotationX, Rigidbody::kFreezeRotationY,
                                        Rigidbody::kFreezeRotationZ};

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

bool IsIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}
} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const int p0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject)->getUserIndex3();
    const int p1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject)->getUserIndex3();
    const int any = FlagsOf(p0) | FlagsOf(p1);
    if (any & kFlagNoShape)
        return false;
    if (!(((*layerMasks)[static_cast<std::size_t>(LayerOf(p0))] >> LayerOf(p1)) & 1u))
        return false;
    if (any & kFlagTrigger)
    {
        if (!(any & kFlagMoving))
            return false; // two static colliders (one a trigger) never report
    }
    else if (!(any & kFlagDynamic))
    {
        return false; // static and kinematic shapes do not push each other
    }
    const int b0 = BodyOf(p0);
    return b0 < 0 || b0 != BodyOf(p1); // parts of one body never meet
}

// ---- Construction ----

PhysicsState::PhysicsState(World& owner) : world(owner)
{
    for (int layer = 0; layer < Layers::kCount; ++layer)
        layerMasks[static_cast<std::size_t>(layer)] = Layers::CollisionMask(owner, layer);
    filter.layerMasks = &layerMasks;
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->setGravity(gravity);
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet refreshes the bounds of active objects each step; static ones are refreshed when we move
    // them (SyncFromTransforms), instead of all of them on every step.
    dynamics->setForceUpdateAllAabbs(false);
}

PhysicsState::~PhysicsState()
{
    // Components normally unregister before the systems go; take out whatever is left so that Bullet's
    // world never holds an object we have freed.
    for (HingeEntry& entry : hinges)
        DropHinge(entry);
    for (ColliderSlot& s : colliders)
        RemoveOwnObject(s);
    for (BodySlot& s : bodies)
        if (s.body)
            RemoveBodyFromWorld(s);
    for (ColliderSlot& s : colliders)
        if (s.collider)
            s.collider->_slot = -1;
    for (BodySlot& s : bodies)
        if (s.rb)
            s.rb->_slot = -1;
    bodies.clear();
    colliders.clear();
}

// ---- Registration ----

int PhysicsState::AddBody(Rigidbody& rb)
{
    int slot;
    if (!freeBodies.empty())
    {
        slot = freeBodies.back();
        freeBodies.pop_back();
    }
    else
    {
        slot = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    s = BodySlot{};
    s.rb = &rb;
    rb._slot = slot;

    const Transform& t = rb.GetTransform();
    const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.Mass, 1e-6f), nullptr, &emptyShape);
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.body->setSleepingThresholds(0.1f, 0.1f); // metres and radians per second: rest is really rest
    const Handle handle = rb.GetHandle();
    s.body->setUserIndex(static_cast<int>(handle.slot));
    s.body->setUserIndex2(static_cast<int>(handle.generation));
    s.pose.Watch(t);
    s.frozen = ToGlm(pose.getOrigin());
    SyncSettings(s);

    MarkBodyDirty(slot);
    MarkSubtreeColliders(rb.GetGameObject()); // colliders below may belong to this body now
    listsDirty = true;
    return slot;
}

void PhysicsState::RemoveBody(Rigidbody& rb)
{
    const int slot = rb._slot;
    if (slot < 0)
        return;
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    for (HingeEntry& entry : hinges)
        if (entry.bodyA == slot || entry.bodyB == slot)
            DropHinge(entry);
    UnlinkBody(slot);
    RemoveBodyFromWorld(s);
    for (int c : s.colliders)
    {
        colliders[static_cast<std::size_t>(c)].body = -1;
        colliders[static_cast<std::size_t>(c)].childIndex = -1;
        MarkColliderDirty(c);
    }
    for (int c : s.triggers)
    {
        colliders[static_cast<std::size_t>(c)].body = -1;
        MarkColliderDirty(c);
    }
    s.body.reset();
    s.compound.reset();
    s.colliders.clear();
    s.triggers.clear();
    s.rb = nullptr;
    s.dirty = false;
    rb._slot = -1;
    freeBodies.push_back(slot);
    listsDirty = true;
    structureDirty = true;
}

int PhysicsState::AddCollider(Collider& collider)
{
    int slot;
    if (!freeColliders.empty())
    {
        slot = freeColliders.back();
        freeColliders.pop_back();
    }
    else
    {
        slot = static_cast<int>(colliders.size());
        colliders.emplace_back();
    }
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    s = ColliderSlot{};
    s.collider = &collider;
    s.order = nextOrder++;
    collider._slot = slot;
    MarkColliderDirty(slot);
    return slot;
}

void PhysicsState::RemoveCollider(Collider& collider)
{
    const int slot = collider._slot;
    if (slot < 0)
        return;
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    Rigidbody* body = nullptr;
    if (s.body >= 0)
    {
        BodySlot& owner = bodies[static_cast<std::size_t>(s.body)];
        body = owner.rb;
        if (s.trigger)
            std::erase(owner.triggers, slot);
        else
        {
            std::erase(owner.colliders, slot);
            MarkBodyDirty(s.body);
        }
    }
    RemoveOwnObject(s);
    if (s.trigger)
        --triggerCount;
    s = ColliderSlot{};
    collider._slot = -1;
    freeColliders.push_back(slot);
    listsDirty = true;
    structureDirty = true;

    // Pairs it was in end now, while both sides are still alive; a World going away tells no one.
    const Handle self = collider.GetHandle();
    if (world.IsTearingDown())
    {
        std::erase_if(pairs, [&](const TriggerPair& p) { return p.a == self || p.b == self; });
        return;
    }
    std::vector<TriggerPair> gone;
    for (const TriggerPair& pair : pairs)
        if ((pair.a == self || pair.b == self) && pair.entered)
            gone.push_back(pair);
    std::erase_if(pairs, [&](const TriggerPair& p) { return p.a == self || p.b == self; });
    if (gone.empty())
        return;
    // Its own side hears of it only when the collider alone was switched off; an object going away
    // (deactivated or destroyed) is past listening.
    const bool ownSide = !collider.IsEnabled() && collider.GetGameObject().ActiveInHierarchy();
    for (const TriggerPair& pair : gone)
    {
        const bool selfIsA = pair.a == self;
        const Handle otherHandle = selfIsA ? pair.b : pair.a;
        for (int side = 0; side < 2; ++side) // side a first, then side b, as for any event
        {
            Collider* other = LiveCollider(otherHandle);
            if (!other || !LiveCollider(self))
                break;
            if ((side == 0) == selfIsA)
            {
                if (ownSide)
                    DeliverSide(collider, body, *other, TriggerPhase::Exit);
            }
            else
            {
                DeliverSide(*other, other->AttachedRigidbody(), collider, TriggerPhase::Exit);
            }
        }
    }
}

void PhysicsState::AddSpring(SpringJoint& joint)
{
    springs.push_back(&joint);
    joint._registered = true;
    joint._configured = false;
}

void PhysicsState::RemoveSpring(SpringJoint& joint)
{
    Unlink(&joint);
    std::erase(springs, &joint);
    joint._registered = false;
    joint._configured = false;
}

void PhysicsState::AddHinge(HingeJoint& joint)
{
    HingeEntry entry;
    entry.joint = &joint;
    hinges.push_back(std::move(entry));
    joint._registered = true;
}

void PhysicsState::RemoveHinge(HingeJoint& joint)
{
    for (HingeEntry& entry : hinges)
        if (entry.joint == &joint)
            DropHinge(entry);
    std::erase_if(hinges, [&](const HingeEntry& e) { return e.joint == &joint; });
    joint._registered = false;
}

void PhysicsState::MarkColliderDirty(int slot)
{
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    if (!s.dirty)
    {
        s.dirty = true;
        dirtyColliders.push_back(slot);
    }
    structureDirty = true;
}

void PhysicsState::MarkBodyDirty(int slot)
{
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    if (!s.dirty)
    {
        s.dirty = true;
        dirtyBodies.push_back(slot);
    }
    // Out of the world until rebuilt: its compound may point at shapes about to be replaced.
    RemoveBodyFromWorld(s);
    s.body->setCollisionShape(&emptyShape);
    structureDirty = true;
}

void PhysicsState::MarkSubtreeColliders(GameObject& root)
{
    for (Collider* collider : root.GetComponentsInChildren<Collider>(true))
        if (collider->_slot >= 0)
            MarkColliderDirty(collider->_slot);
}

// ---- Building ----

void PhysicsState::Flush()
{
    if (!structureDirty)
        return;
    structureDirty = false;
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i)
    {
        const int c = dirtyColliders[i];
        ColliderSlot& s = colliders[static_cast<std::size_t>(c)];
        if (!s.collider || !s.dirty)
            continue;
        s.dirty = false;
        ResolveCollider(c);
    }
    dirtyColliders.clear();
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i)
    {
        const int b = dirtyBodies[i];
        BodySlot& s = bodies[static_cast<std::size_t>(b)];
        if (!s.rb || !s.dirty)
            continue;
        s.dirty = false;
        RebuildBody(b);
    }
    dirtyBodies.clear();
    if (listsDirty)
        RebuildLists();
}

int PhysicsState::FindOwnerBody(const Collider& collider) const
{
    for (const GameObject* o = &collider.GetGameObject(); o; o = o->ParentObject())
        if (const Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->_slot >= 0)
            return rb->_slot;
    return -1;
}

void PhysicsState::RemoveOwnObject(ColliderSlot& s)
{
    if (s.object && s.inWorld)
        dynamics->removeCollisionObject(s.object.get());
    s.inWorld = false;
    s.object.reset();
}

void PhysicsState::ResolveCollider(int slot)
{
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    Collider& collider = *s.collider;
    const int owner = FindOwnerBody(collider);
    const bool trigger = collider.IsTrigger;

    // Leave the old place (a body's shape, or an object of its own).
    if (s.body >= 0)
    {
        BodySlot& old = bodies[static_cast<std::size_t>(s.body)];
        if (s.trigger)
            std::erase(old.triggers, slot);
        else
        {
            std::erase(old.colliders, slot);
            MarkBodyDirty(s.body);
        }
        s.body = -1;
        s.childIndex = -1;
    }
    RemoveOwnObject(s);
    if (s.trigger)
        --triggerCount;
    s.trigger = trigger;
    if (trigger)
        ++triggerCount;
    listsDirty = true;

    const Transform& t = collider.GetTransform();
    s.layer = std::clamp(collider.GetGameObject().GetLayer(), 0, 31);
    s.scale = t.LossyScale();
    s.shape = collider.CreateShape(s.scale);
    s.transform = &t;
    s.pose.Watch(t);
    if (!s.shape)
    {
        world.GetLog().Warning("{}: {} has no shape to simulate", collider.GetName(), collider.TypeName());
        return;
    }
    if (!trigger && owner >= 0)
    {
        s.body = owner;
        bodies[static_cast<std::size_t>(owner)].colliders.push_back(slot);
        MarkBodyDirty(owner);
        return;
    }

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(s.shape.get());
    const Handle handle = collider.GetHandle();
    object->setUserIndex(static_cast<int>(handle.slot));
    object->setUserIndex2(static_cast<int>(handle.generation));
    object->setFriction(collider.Friction);
    object->setRestitution(collider.Bounciness);
    int flags = 0;
    int collisionFlags = object->getCollisionFlags();
    if (trigger)
    {
        flags |= kFlagTrigger;
        collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (owner >= 0)
    {
        // A trigger that moves with its body: placed after every step.
        BodySlot& body = bodies[static_cast<std::size_t>(owner)];
        flags |= kFlagMoving;
        s.body = owner;
        body.triggers.push_back(slot);
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        const btTransform bodyPose = body.body->getWorldTransform();
        s.offset = bodyPose.inverse() * ShapeFrameWorld(collider, s.scale);
        object->setWorldTransform(bodyPose * s.offset);
        object->forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        collisionFlags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setWorldTransform(ShapeFrameWorld(collider, s.scale));
        object->forceActivationState(ISLAND_SLEEPING); // as Bullet does for static bodies
    }
    object->setCollisionFlags(collisionFlags);
    object->setUserIndex3(PackFlags(flags, s.layer, s.body));
    dynamics->addCollisionObject(object.get(), static_cast<int>(1u << s.layer), -1);
    s.object = std::move(object);
    s.inWorld = true;
}

void PhysicsState::RebuildBody(int slot)
{
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    RemoveBodyFromWorld(s);
    std::sort(s.colliders.begin(), s.colliders.end(),
              [&](int a, int b) {
                  return colliders[static_cast<std::size_t>(a)].order <
                         colliders[static_cast<std::size_t>(b)].order;
              });
    s.compound.reset();
    s.queryLayers = 0;

    btCollisionShape* shape = &emptyShape;
    if (!s.colliders.empty())
    {
        const btTransform bodyPose = s.body->getWorldTransform();
        const GameObject& bodyObject = s.rb->GetGameObject();
        for (int c : s.colliders)
        {
            ColliderSlot& cs = colliders[static_cast<std::size_t>(c)];
            if (&cs.collider->GetGameObject() == &bodyObject)
                cs.offset =
                    btTransform(btQuaternion::getIdentity(), ToBt(cs.collider->ShapeCenter() * cs.scale));
            else
                cs.offset = bodyPose.inverse() * ShapeFrameWorld(*cs.collider, cs.scale);
            s.queryLayers |= 1u << cs.layer;
        }
        ColliderSlot& first = colliders[static_cast<std::size_t>(s.colliders.front())];
        if (s.colliders.size() == 1 && IsIdentity(first.offset))
        {
            shape = first.shape.get();
            first.childIndex = 0;
        }
        else
        {
            s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.colliders.size()));
            for (std::size_t i = 0; i < s.colliders.size(); ++i)
            {
                ColliderSlot& cs = colliders[static_cast<std::size_t>(s.colliders[i])];
                s.compound->addChildShape(cs.offset, cs.shape.get());
                cs.childIndex = static_cast<int>(i);
            }
            shape = s.compound.get();
        }
        // One material per body: its first collider's.
        s.body->setFriction(first.collider->Friction);
        s.body->setRestitution(first.collider->Bounciness);
    }
    s.body->setCollisionShape(shape);
    s.applied = false; // mass properties depend on the shape
    SyncSettings(s);
    AddBodyToWorld(s);
}

void PhysicsState::RebuildLists()
{
    listsDirty = false;
    bodyList.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].rb)
            bodyList.push_back(static_cast<int>(i));
    staticList.clear();
    for (ColliderSlot& s : colliders)
        if (s.collider && s.object && s.body < 0)
            staticList.push_back(&s);
}

void PhysicsState::AddBodyToWorld(BodySlot& s)
{
    if (s.inWorld)
        return;
    const std::uint32_t group = s.queryLayers ? s.queryLayers : 1u << s.layer;
    dynamics->addRigidBody(s.body.get(), static_cast<int>(group), -1);
    s.inWorld = true;
    if (!s.useGravity && !s.kinematic)
        s.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsState::RemoveBodyFromWorld(BodySlot& s)
{
    if (!s.inWorld)
        return;
    dynamics->removeRigidBody(s.body.get());
    s.inWorld = false;
}

// ---- Bodies ----

BodySlot* PhysicsState::SlotOf(const Rigidbody& rb)
{
    if (rb._slot < 0)
        return nullptr;
    BodySlot& s = bodies[static_cast<std::size_t>(rb._slot)];
    SyncSettings(s);
    return &s;
}

void PhysicsState::SyncSettings(BodySlot& s)
{
    const Rigidbody& rb = *s.rb;
    btRigidBody& body = *s.body;
    const int layer = std::clamp(rb.GetGameObject().GetLayer(), 0, 31);
    const bool force = !s.applied;
    if (!force && rb.IsKinematic == s.kinematic && layer == s.layer && rb.Mass == s.mass &&
        rb.UseGravity == s.useGravity && rb.Constraints == s.constraints && rb.Drag == s.drag &&
        rb.AngularDrag == s.angularDrag)
        return;

    // Kind and layer decide which pairs the body forms: take it out and put it back for them.
    const bool readd = s.inWorld && (force || rb.IsKinematic != s.kinematic || layer != s.layer);
    if (readd)
        RemoveBodyFromWorld(s);

    if (force || rb.IsKinematic != s.kinematic || rb.Mass != s.mass)
    {
        const bool wasKinematic = s.kinematic;
        if (rb.IsKinematic)
        {
            body.setMassProps(0.0f, btVector3(0, 0, 0)); // marks it static; kinematic is what we want
            body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                   ~btCollisionObject::CF_STATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            const float mass = std::max(rb.Mass, 1e-6f);
            btVector3 inertia(0, 0, 0);
            if (body.getCollisionShape() == &emptyShape)
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass); // a ball of radius 0.5
            else
                body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                                btCollisionObject::CF_STATIC_OBJECT));
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            if (force || wasKinematic)
            {
                body.forceActivationState(ACTIVE_TAG);
                body.activate(true);
            }
        }
        if (s.applied && rb.IsKinematic != wasKinematic)
        {
            // A switch starts at rest, with no push left over from kinematic moves.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.clearForces();
        }
        s.kinematic = rb.IsKinematic;
        s.mass = rb.Mass;
    }

    if (force || readd || rb.UseGravity != s.useGravity)
    {
        if (rb.UseGravity)
        {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(gravity);
        }
        else
        {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        s.useGravity = rb.UseGravity;
    }

    if (force || rb.Constraints != s.constraints)
    {
        const int constraints = rb.Constraints;
        btVector3 linear(1, 1, 1), angular(1, 1, 1);
        btVector3 velocity = body.getLinearVelocity(), spin = body.getAngularVelocity();
        const btVector3& position = body.getWorldTransform().getOrigin();
        for (int axis = 0; axis < 3; ++axis)
        {
            if (constraints & kFrozenPositionBits[axis])
            {
                linear[axis] = 0;
                velocity[axis] = 0;
                if (force || !(s.constraints & kFrozenPositionBits[axis]))
                    s.frozen[axis] = position[axis]; // the plane it is frozen on
            }
            if (constraints & kFrozenRotationBits[axis])
            {
                angular[axis] = 0;
                spin[axis] = 0;
            }
        }
        body.setLinearFactor(linear);
        body.setAngularFactor(angular);
        if (!rb.IsKinematic)
        {
            body.setLinearVelocity(velocity);
            body.setAngularVelocity(spin);
        }
        s.constraints = constraints;
    }

    if (force || rb.Drag != s.drag || rb.AngularDrag != s.angularDrag)
    {
        s.drag = rb.Drag;
        s.angularDrag = rb.AngularDrag;
        s.dampingDt = 0.0f;
        ApplyDamping(s, lastDt > 0.0f ? lastDt : world.GetTime().FixedDeltaTime);
    }

    s.layer = layer;
    int flags = kFlagBodyObject | kFlagMoving;
    if (!rb.IsKinematic)
        flags |= kFlagDynamic;
    if (body.getCollisionShape() == &emptyShape)
        flags |= kFlagNoShape;
    body.setUserIndex3(PackFlags(flags, layer, rb._slot));
    s.applied = true;
    if (readd && !s.dirty)
        AddBodyToWorld(s);
}

void PhysicsState::ApplyDamping(BodySlot& s, float dt)
{
    if (dt <= 0.0f || dt == s.dampingDt)
        return;
    s.dampingDt = dt;
    // Bullet scales velocity by (1 - d)^dt each step; choose d so that this is 1 / (1 + drag * dt).
    const auto damping = [dt](float drag)
    { return drag <= 0.0f ? 0.0f : 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt); };
    s.body->setDamping(damping(s.drag), damping(s.angularDrag));
}

void PhysicsState::Teleport(BodySlot& s, const btTransform& pose)
{
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.frozen = ToGlm(pose.getOrigin());
    if (s.inWorld)
        dynamics->updateSingleAabb(s.body.get());
    FollowTriggers(s);
    Wake(s);
    aabbsStale = true;
}

void PhysicsState::FollowTriggers(BodySlot& s)
{
    const btTransform& pose = s.body->getWorldTransform();
    for (int c : s.triggers)
    {
        ColliderSlot& cs = colliders[static_cast<std::size_t>(c)];
        if (cs.object)
            cs.object->setWorldTransform(pose * cs.offset);
    }
}

void PhysicsState::WriteTransform(BodySlot& s)
{
    const btTransform& pose = s.body->getWorldTransform();
    Transform& t = s.rb->GetTransform();
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    s.pose.Watch(t);
}

void PhysicsState::Wake(BodySlot& s)
{
    if (!s.kinematic)
        s.body->activate(true);
}

// ---- The step ----

void PhysicsState::Step(float dt)
{
    lastDt = dt;
    Flush();
    for (int b : bodyList)
    {
        BodySlot& s = bodies[static_cast<std::size_t>(b)];
        SyncSettings(s);
        ApplyDamping(s, dt);
    }
    SyncFromTransforms();
    Flush(); // colliders whose scale changed
    ApplyMoves();
    StepSprings(dt);
    StepHinges(dt);

    dynamics->stepSimulation(dt, 0);
    aabbsStale = true;

    WriteBack();
    CheckHingeBreaks();
    if (triggerCount > 0 || !pairs.empty())
    {
        ScanTriggers();
        DeliverEvents();
    }
    if (!brokenJoints.empty())
        FireJointBreaks();
}

void PhysicsState::SyncFromTransforms()
{
    for (int b : bodyList)
    {
        BodySlot& s = bodies[static_cast<std::size_t>(b)];
        if (!s.pose.Changed())
            continue;
        const Transform& t = s.rb->GetTransform();
        s.pose.Watch(t);
        Teleport(s, btTransform(ToBt(t.Rotation()), ToBt(t.Position())));
    }
    for (ColliderSlot* slot : staticList)
    {
        ColliderSlot& s = *slot;
        if (!s.pose.Changed())
            continue;
        s.pose.Watch(*s.transform);
        const glm::vec3 scale = s.transform->LossyScale();
        if (scale != s.scale)
        {
            MarkColliderDirty(s.collider->_slot); // rebuilt with its new size
            continue;
        }
        s.object->setWorldTransform(ShapeFrameWorld(*s.collider, scale));
        dynamics->updateSingleAabb(s.object.get());
    }
}

void PhysicsState::ApplyMoves()
{
    for (int b : bodyList)
    {
        BodySlot& s = bodies[static_cast<std::size_t>(b)];
        if (!s.hasMove && !s.hasRotate)
            continue;
        btTransform pose = s.body->getWorldTransform();
        if (s.hasMove)
            pose.setOrigin(s.movePosition);
        if (s.hasRotate)
            pose.setRotation(s.moveRotation);
        s.hasMove = s.hasRotate = false;
        if (s.kinematic)
        {
            // Bullet derives the kinematic velocity, which pushes dynamic bodies, from the old pose.
            s.body->setWorldTransform(pose);
            s.movedThisStep = true;
            FollowTriggers(s);
        }
        else
        {
            Teleport(s, pose);
            WriteTransform(s);
        }
    }
}

void PhysicsState::WriteBack()
{
    for (int b : bodyList)
    {
        BodySlot& s = bodies[static_cast<std::size_t>(b)];
        btRigidBody& body = *s.body;
        if (s.kinematic)
        {
            if (s.movedThisStep)
            {
                s.movedThisStep = false;
                WriteTransform(s);
            }
            continue;
        }
        if (!s.inWorld || !body.isActive())
            continue; // asleep: nothing moved
        if (s.constraints & Rigidbody::kFreezePosition)
        {
            // The linear factor keeps frozen axes still; this makes them exact whatever the solver did.
            btVector3 origin = body.getWorldTransform().getOrigin();
            btVector3 velocity = body.getLinearVelocity();
            for (int axis = 0; axis < 3; ++axis)
                if (s.constraints & kFrozenPositionBits[axis])
                {
                    origin[axis] = s.frozen[axis];
                    velocity[axis] = 0;
                }
            body.getWorldTransform().setOrigin(origin);
            body.setLinearVelocity(velocity);
        }
        WriteTransform(s);
        FollowTriggers(s);
    }
}

void PhysicsState::PrepareQuery()
{
    Flush();
    if (!aabbsStale)
        return;
    aabbsStale = false;
    for (int b : bodyList)
    {
        BodySlot& s = bodies[static_cast<std::size_t>(b)];
        if (s.inWorld && s.body->isActive())
            dynamics->updateSingleAabb(s.body.get());
        for (int c : s.triggers)
            if (ColliderSlot& cs = colliders[static_cast<std::size_t>(c)]; cs.inWorld)
                dynamics->updateSingleAabb(cs.object.get());
    }
}

// ---- Joints ----

void PhysicsState::StepSprings(float dt)
{
    for (SpringJoint* joint : springs)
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
        BodySlot& a = bodies[static_cast<std::size_t>(own->_slot)];
        BodySlot* b = other ? &bodies[static_cast<std::size_t>(other->_slot)] : nullptr;
        if (!j._configured || !(j._configuredFor == j.ConnectedBody))
            ConfigureSpring(j, a, b);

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
            Unlink(&j);
            brokenJoints.push_back(j.GetHandle());
            world.Destroy(j);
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

void PhysicsState::ConfigureSpring(SpringJoint& j, BodySlot& own, BodySlot* connected)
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
    Unlink(&j);
    if (connected && !j.EnableCollision)
        Link(&j, own.rb->_slot, connected->rb->_slot);
}

void PhysicsState::Link(const void* owner, int bodyA, int bodyB)
{
    btRigidBody* a = bodies[static_cast<std::size_t>(bodyA)].body.get();
    btRigidBody* b = bodies[static_cast<std::size_t>(bodyB)].body.get();
    a->setIgnoreCollisionCheck(b, true);
    b->setIgnoreCollisionCheck(a, true);
    // A pair formed before the link would keep its contacts: drop it.
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle())
    {
        btOverlappingPairCache* cache = dynamics->getPairCache();
        if (btBroadphasePair* pair = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
            cache->cleanOverlappingPair(*pair, dispatcher.get());
    }
    ignoreLinks.push_back(IgnoreLink{owner, bodyA, bodyB});
}

void PhysicsState::Unlink(const void* owner)
{
    for (const IgnoreLink& link : ignoreLinks)
    {
        if (link.owner != owner)
            continue;
        btRigidBody* a = bodies[static_cast<std::size_t>(link.bodyA)].body.get();
        btRigidBody* b = bodies[static_cast<std::size_t>(link.bodyB)].body.get();
        if (a && b)
        {
            a->setIgnoreCollisionCheck(b, false);
            b->setIgnoreCollisionCheck(a, false);
        }
    }
    std::erase_if(ignoreLinks, [&](const IgnoreLink& l) { return l.owner == owner; });
}

void PhysicsState::UnlinkBody(int body)
{
    for (const IgnoreLink& link : ignoreLinks)
    {
        if (link.bodyA != body && link.bodyB != body)
            continue;
        btRigidBody* a = bodies[static_cast<std::size_t>(link.bodyA)].body.get();
        btRigidBody* b = bodies[static_cast<std::size_t>(link.bodyB)].body.get();
        if (a && b)
        {
            a->setIgnoreCollisionCheck(b, false);
            b->setIgnoreCollisionCheck(a, false);
        }
        for (SpringJoint* joint : springs)
            if (joint == link.owner)
                joint->_configured = false; // linked again when both bodies are back
    }
    std::erase_if(ignoreLinks, [&](const IgnoreLink& l) { return l.bodyA == body || l.bodyB == body; });
}

void PhysicsState::StepHinges(float dt)
{
    for (HingeEntry& entry : hinges)
    {
        HingeJoint& j = *entry.joint;
        if (j._broken)
            continue;
        Rigidbody* own = j._ownBody.Get();
        if (!own || &own->GetGameObject() != &j.GetGameObject())
        {
            own = j.GetComponent<Rigidbody>();
            j._ownBody = own;
        }
        Rigidbody* other = j.ConnectedBody.Get();
        const bool ready = own && own->IsSimulated() && (!other || other->IsSimulated()) && other != own &&
                           bodies[static_cast<std::size_t>(own->_slot)].inWorld &&
                           (!other || bodies[static_cast<std::size_t>(other->_slot)].inWorld);
        const int a = ready ? own->_slot : -1;
        const int b = ready && other ? other->_slot : -1;
        if (entry.constraint &&
            (!ready || a != entry.bodyA || b != entry.bodyB || !(j._builtFor == j.ConnectedBody)))
            DropHinge(entry);
        if (!ready)
            continue;
        if (!entry.constraint)
        {
            entry.bodyA = a;
            entry.bodyB = b;
            BuildHinge(entry);
        }
        if (dt != entry.thresholdDt)
        {
            entry.thresholdDt = dt;
            const float threshold = std::isfinite(j.BreakForce) ? j.BreakForce * dt : SIMD_INFINITY;
            entry.constraint->setBreakingImpulseThreshold(threshold);
        }
    }
}

void PhysicsState::BuildHinge(HingeEntry& entry)
{
    HingeJoint& j = *entry.joint;
    BodySlot& a = bodies[static_cast<std::size_t>(entry.bodyA)];
    const glm::vec3 scaleA = a.rb->GetTransform().LossyScale();
    const btVector3 pivotA = ToBt(j.Anchor * scaleA);
    const glm::vec3 axis = glm::length(j.Axis) > 1e-6f ? glm::normalize(j.Axis) : glm::vec3(1, 0, 0);
    const btVector3 axisA = ToBt(axis);
    if (entry.bodyB >= 0)
    {
        BodySlot& b = bodies[static_cast<std::size_t>(entry.bodyB)];
        const btTransform& poseA = a.body->getWorldTransform();
        const btTransform& poseB = b.body->getWorldTransform();
        const glm::vec3 scaleB = b.rb->GetTransform().LossyScale();
        btVector3 pivotB;
        if (j.AutoConfigureConnectedAnchor)
        {
            pivotB = poseB.invXform(poseA * pivotA);
            j.ConnectedAnchor = ToGlm(pivotB) / glm::max(glm::abs(scaleB), glm::vec3(1e-6f));
        }
        else
        {
            pivotB = ToBt(j.ConnectedAnchor * scaleB);
        }
        const btVector3 axisB =
            quatRotate(poseB.getRotation().inverse(), quatRotate(poseA.getRotation(), axisA));
        entry.constraint =
            std::make_unique<btHingeConstraint>(*a.body, *b.body, pivotA, pivotB, axisA, axisB);
    }
    else
    {
        entry.constraint = std::make_unique<btHingeConstraint>(*a.body, pivotA, axisA);
    }
    if (j.UseLimits)
        entry.constraint->setLimit(glm::radians(j.Limits.Min), glm::radians(j.Limits.Max));
    dynamics->addConstraint(entry.constraint.get(), !j.EnableCollision);
    entry.thresholdDt = 0.0f;
    j._constraint = entry.constraint.get();
    j._builtFor = j.ConnectedBody;
}

void PhysicsState::DropHinge(HingeEntry& entry)
{
    if (!entry.constraint)
        return;
    dynamics->removeConstraint(entry.constraint.get());
    entry.constraint.reset();
    entry.joint->_constraint = nullptr;
    entry.bodyA = entry.bodyB = -1;
}

void PhysicsState::CheckHingeBreaks()
{
    for (HingeEntry& entry : hinges)
    {
        if (!entry.constraint || entry.constraint->isEnabled())
            continue;
        DropHinge(entry);
        entry.joint->_broken = true;
        brokenJoints.push_back(entry.joint->GetHandle());
        world.Destroy(*entry.joint);
    }
}

void PhysicsState::FireJointBreaks()
{
    std::vector<Handle> broken;
    broken.swap(brokenJoints);
    for (Handle handle : broken)
    {
        Object* object = world.Resolve(handle);
        if (auto* spring = dynamic_cast<SpringJoint*>(object))
            spring->OnBreak.Invoke();
        else if (auto* hinge = dynamic_cast<HingeJoint*>(object))
            hinge->OnBreak.Invoke();
    }
}

// ---- Triggers ----

Handle PhysicsState::HandleOf(const btCollisionObject* object) const
{
    return Handle{world.Id(), static_cast<std::uint32_t>(object->getUserIndex()),
                  static_cast<std::uint32_t>(object->getUserIndex2())};
}

Collider* PhysicsState::LiveCollider(Handle handle) const
{
    Object* object = world.Resolve(handle);
    if (!object)
        return nullptr;
    KnownCollider& known = knownColliders[handle.slot % std::size(knownColliders)];
    if (known.handle != handle)
        known = KnownCollider{handle, dynamic_cast<Collider*>(object)};
    return known.collider;
}

Collider* PhysicsState::ColliderAt(const btCollisionObject* object, int childIndex) const
{
    const int packed = object->getUserIndex3();
    if (FlagsOf(packed) & kFlagBodyObject)
    {
        const int b = BodyOf(packed);
        if (b < 0 || static_cast<std::size_t>(b) >= bodies.size())
            return nullptr;
        const BodySlot& s = bodies[static_cast<std::size_t>(b)];
        if (!s.rb || s.colliders.empty())
            return nullptr;
        const int count = static_cast<int>(s.colliders.size());
        const int index = s.compound && childIndex >= 0 && childIndex < count ? childIndex : 0;
        return colliders[static_cast<std::size_t>(s.colliders[static_cast<std::size_t>(index)])].collider;
    }
    return LiveCollider(HandleOf(object));
}

Rigidbody* PhysicsState::BodyAt(const btCollisionObject* object) const
{
    const int b = BodyOf(object->getUserIndex3());
    if (b < 0 || static_cast<std::size_t>(b) >= bodies.size())
        return nullptr;
    return bodies[static_cast<std::size_t>(b)].rb;
}

void PhysicsState::ScanTriggers()
{
    newPairs.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        if (!((FlagsOf(object0->getUserIndex3()) | FlagsOf(object1->getUserIndex3())) & kFlagTrigger))
            continue;
        for (int k = 0, n = manifold->getNumContacts(); k < n; ++k)
        {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            if (point.getDistance() >= 0)
                continue;
            const Collider* c0 = ColliderAt(object0, point.m_index0);
            const Collider* c1 = ColliderAt(object1, point.m_index1);
            if (!c0 || !c1 || c0->_slot < 0 || c1->_slot < 0)
                continue;
            TriggerPair pair;
            pair.orderA = colliders[static_cast<std::size_t>(c0->_slot)].order;
            pair.orderB = colliders[static_cast<std::size_t>(c1->_slot)].order;
            pair.a = c0->GetHandle();
            pair.b = c1->GetHandle();
            if (pair.orderB < pair.orderA)
            {
                std::swap(pair.orderA, pair.orderB);
                std::swap(pair.a, pair.b);
            }
            newPairs.push_back(pair);
        }
    }
    std::sort(newPairs.begin(), newPairs.end());
    newPairs.erase(std::unique(newPairs.begin(), newPairs.end(),
                               [](const TriggerPair& x, const TriggerPair& y) { return x.SameAs(y); }),
                   newPairs.end());

    events.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < newPairs.size())
    {
        if (j == newPairs.size() || (i < pairs.size() && pairs[i] < newPairs[j]))
            events.push_back(TriggerEvent{TriggerPhase::Exit, pairs[i++]});
        else if (i == pairs.size() || newPairs[j] < pairs[i])
            events.push_back(TriggerEvent{TriggerPhase::Enter, newPairs[j++]});
        else
        {
            newPairs[j].entered = pairs[i].entered;
            events.push_back(TriggerEvent{TriggerPhase::Stay, newPairs[j++]});
            ++i;
        }
    }
    pairs.swap(newPairs);
}

bool PhysicsState::PairCurrent(const TriggerPair& pair) const
{
    return std::binary_search(pairs.begin(), pairs.end(), pair);
}

void PhysicsState::DeliverEvents()
{
    // Callbacks may destroy objects, switch colliders off or add forces: every call re-checks both sides.
    for (std::size_t e = 0; e < events.size(); ++e)
    {
        const TriggerEvent event = events[e];
        if (event.phase == TriggerPhase::Exit && !event.pair.entered)
            continue; // its enter never went out
        if (event.phase == TriggerPhase::Enter)
        {
            // Marked first: a side leaving during its own enter still gets its exit.
            auto found = std::lower_bound(pairs.begin(), pairs.end(), event.pair);
            if (found != pairs.end() && found->SameAs(event.pair))
                found->entered = true;
        }
        for (int side = 0; side < 2; ++side)
        {
            Collider* a = LiveCollider(event.pair.a);
            Collider* b = LiveCollider(event.pair.b);
            if (!a || !b)
                break;
            if (event.phase != TriggerPhase::Exit && !PairCurrent(event.pair))
                break; // one side left during an earlier callback and has had its exit
            if (side == 0)
                DeliverSide(*a, a->AttachedRigidbody(), *b, event.phase);
            else
                DeliverSide(*b, b->AttachedRigidbody(), *a, event.phase);
        }
    }
}

void PhysicsState::DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other, TriggerPhase phase)
{
    if (static_cast<std::size_t>(deliveryDepth) >= targetStack.size())
        targetStack.emplace_back();
    std::vector<Handle>& targets = targetStack[static_cast<std::size_t>(deliveryDepth)];
    targets.clear();
    const auto collect = [&targets](const GameObject& object)
    {
        const Transform* transform = &object.GetTransform();
        for (const auto& component : object.Components())
            if (component.get() != transform)
                targets.push_back(component->GetHandle());
    };
    const GameObject& object = self.GetGameObject();
    collect(object);
    if (selfBody && &selfBody->GetGameObject() != &object)
        collect(selfBody->GetGameObject());

    const Handle otherHandle = other.GetHandle();
    ++deliveryDepth;
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        auto* component = static_cast<Component*>(world.Resolve(targets[i]));
        if (!component || !component->IsActiveAndEnabled())
            continue;
        Collider* argument = LiveCollider(otherHandle);
        if (!argument)
            break;
        switch (phase)
        {
            case TriggerPhase::Enter:
                component->OnTriggerEnter(*argument);
                break;
            case TriggerPhase::Stay:
                component->OnTriggerStay(*argument);
                break;
            case TriggerPhase::Exit:
                component->OnTriggerExit(*argument);
                break;
        }
    }
    --deliveryDepth;
}

// ---- Queries ----

namespace
{
struct QueryFilter
{
    const PhysicsState* state = nullptr;
    std::uint32_t mask = 0;
    bool triggers = true;

    bool AcceptsProxy(const btBroadphaseProxy* proxy) const
    {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask))
            return false;
        const int flags =
            FlagsOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex3());
        if (flags & kFlagNoShape)
            return false;
        return triggers || !(flags & kFlagTrigger);
    }
    // A body's colliders may sit on different layers: test the one that was hit.
    bool AcceptsPart(const btCollisionObject* object, int childIndex) const
    {
        if (!(FlagsOf(object->getUserIndex3()) & kFlagBodyObject))
            return true;
        const Collider* collider = state->ColliderAt(object, childIndex);
        const ColliderSlot* slot = collider ? state->SlotOfCollider(*collider) : nullptr;
        return slot && ((mask >> slot->layer) & 1u);
    }
};

int PartOf(const btCollisionWorld::LocalShapeInfo* info)
{
    return info ? info->m_triangleIndex : -1;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback
{
    QueryFilter filter;
    int part = -1;
    ClosestRay(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int hitPart = PartOf(result.m_localShapeInfo);
        if (!filter.AcceptsPart(result.m_collisionObject, hitPart))
            return m_closestHitFraction;
        part = hitPart;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

struct AllRay final : btCollisionWorld::RayResultCallback
{
    struct Hit
    {
        btScalar fraction;
        const btCollisionObject* object;
        int part;
        btVector3 normal;
    };
    QueryFilter filter;
    std::vector<Hit> hits;
    explicit AllRay(const QueryFilter& f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int hitPart = PartOf(result.m_localShapeInfo);
        if (!filter.AcceptsPart(result.m_collisionObject, hitPart))
            return m_closestHitFraction;
        m_collisionObject = result.m_collisionObject;
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hits.push_back(Hit{result.m_hitFraction, result.m_collisionObject, hitPart, normal});
        return m_closestHitFraction; // keep going: every hit counts
    }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback
{
    QueryFilter filter;
    int part = -1;
    ClosestSweep(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const int hitPart = PartOf(result.m_localShapeInfo);
        if (!filter.AcceptsPart(result.m_hitCollisionObject, hitPart))
            return m_closestHitFraction;
        part = hitPart;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

struct Overlaps final : btCollisionWorld::ContactResultCallback
{
    QueryFilter filter;
    const btCollisionObject* probe = nullptr;
    std::vector<Collider*> found;
    Overlaps(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        if (point.getDistance() > 0)
            return 0;
        const bool probeFirst = wrap0->getCollisionObject() == probe;
        const btCollisionObject* object =
            probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int part = probeFirst ? index1 : index0;
        if (!filter.AcceptsPart(object, part))
            return 0;
        if (Collider* collider = filter.state->ColliderAt(object, part))
            found.push_back(collider);
        return 0;
    }
};

bool CastSetup(const glm::vec3& direction, float maxDistance, glm::vec3& unit, float& distance)
{
    const float length = glm::length(direction);
    if (!(length > 1e-12f))
        return false;
    unit = direction / length;
    distance = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
    return distance > 0.0f;
}

RaycastHit MakeHit(const PhysicsState& state, const btCollisionObject* object, int part,
                   const btVector3& point, const btVector3& normal, float distance)
{
    RaycastHit hit;
    hit.Point = ToGlm(point);
    hit.Normal = normal.length2() > 0 ? ToGlm(normal.normalized()) : glm::vec3(0.0f);
    hit.Distance = distance;
    hit.Collider = state.ColliderAt(object, part);
    hit.Rigidbody = state.BodyAt(object);
    return hit;
}
} // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(World& world) : _world(world), _state(std::make_unique<PhysicsState>(world)) {}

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
    for (int b : s.bodyList)
    {
        BodySlot& body = s.bodies[static_cast<std::size_t>(b)];
        if (body.useGravity && !body.kinematic)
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
    _state->SyncFromTransforms();
    _state->PrepareQuery();
}

int PhysicsWorld::CollisionObjectCount() const
{
    _state->Flush();
    return _state->dynamics->getNumCollisionObjects();
}

static bool HitsTriggers(const PhysicsWorld& physics, QueryTriggers triggers)
{
    return triggers == QueryTriggers::Collide ||
           (triggers == QueryTriggers::UseGlobal && physics.QueriesHitTriggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers)
{
    glm::vec3 unit;
    float distance;
    if (!CastSetup(direction, maxDistance, unit, distance))
        return std::nullopt;
    _state->PrepareQuery();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    ClosestRay callback(from, to, QueryFilter{_state.get(), layerMask, HitsTriggers(*this, triggers)});
    _state->dynamics->rayTest(from, to, callback);
    if (!callback.hasHit())
        return std::nullopt;
    return MakeHit(*_state, callback.m_collisionObject, callback.part, callback.m_hitPointWorld,
                   callback.m_hitNormalWorld, callback.m_closestHitFraction * distance);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers)
{
    return Raycast(ray.Origin, ray.Direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggers triggers)
{
    std::vector<RaycastHit> result;
    glm::vec3 unit;
    float distance;
    if (!CastSetup(direction, maxDistance, unit, distance))
        return result;
    _state->PrepareQuery();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    AllRay callback(QueryFilter{_state.get(), layerMask, HitsTriggers(*this, triggers)});
    _state->dynamics->rayTest(from, to, callback);

    struct Ordered
    {
        btScalar fraction;
        std::uint64_t order;
        const AllRay::Hit* hit;
        Collider* collider;
    };
    std::vector<Ordered> ordered;
    for (const AllRay::Hit& hit : callback.hits)
        if (Collider* collider = _state->ColliderAt(hit.object, hit.part); collider && collider->_slot >= 0)
            ordered.push_back(Ordered{hit.fraction,
                                      _state->colliders[static_cast<std::size_t>(collider->_slot)].order,
                                      &hit, collider});
    std::sort(ordered.begin(), ordered.end(),
              [](const Ordered& a, const Ordered& b)
              { return a.fraction != b.fraction ? a.fraction < b.fraction : a.order < b.order; });
    std::vector<Collider*> seen;
    for (const Ordered& o : ordered)
    {
        if (std::find(seen.begin(), seen.end(), o.collider) != seen.end())
            continue; // the nearest hit of each collider
        seen.push_back(o.collider);
        btVector3 point;
        point.setInterpolate3(from, to, o.fraction);
        result.push_back(
            MakeHit(*_state, o.hit->object, o.hit->part, point, o.hit->normal, o.fraction * distance));
    }
    return result;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   std::uint32_t layerMask, QueryTriggers triggers)
{
    glm::vec3 unit;
    float distance;
    if (!CastSetup(direction, maxDistance, unit, distance) || radius < 0.0f)
        return std::nullopt;
    _state->PrepareQuery();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);
    btSphereShape sphere(radius);
    ClosestSweep callback(from, to, QueryFilter{_state.get(), layerMask, HitsTriggers(*this, triggers)});
    _state->dynamics->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), callback, 0.0f);
    if (!callback.hasHit())
        return std::nullopt;
    return MakeHit(*_state, callback.m_hitCollisionObject, callback.part, callback.m_hitPointWorld,
                   callback.m_hitNormalWorld, callback.m_closestHitFraction * distance);
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                       std::uint32_t layerMask, QueryTriggers triggers)
{
    std::vector<Ref<Collider>> result;
    if (!(radius >= 0.0f))
        return result;
    _state->PrepareQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps callback(QueryFilter{_state.get(), layerMask, HitsTriggers(*this, triggers)}, &probe);
    _state->dynamics->contactTest(&probe, callback);

    std::vector<Collider*>& found = callback.found;
    std::erase_if(found, [](const Collider* c) { return c->_slot < 0; });
    std::sort(found.begin(), found.end(),
              [&](const Collider* a, const Collider* b)
              {
                  return _state->colliders[static_cast<std::size_t>(a->_slot)].order <
                         _state->colliders[static_cast<std::size_t>(b->_slot)].order;
              });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (Collider* collider : found)
        result.emplace_back(collider);
    return result;
}
} // namespace tether
