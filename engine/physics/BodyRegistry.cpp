// BodyRegistry: registering bodies and colliders, building what changed into Bullet objects and compound
// shapes, and finding the components behind Bullet objects.
//
// Index
//   ---- Registration ----
//   ---- Building ----
//   ---- Lookup ----

#include "engine/physics/BodyRegistry.h"

#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tether
{
namespace
{
// A free slot (the last one freed) or a new one at the end.
template <typename Slot> int TakeSlot(std::deque<Slot>& slots, std::vector<int>& freeSlots)
{
    // Growing a deque at its end leaves the existing elements where they are, so the pointers kept
    // to slots (rb._body, a collision object's user pointer) stay valid. A reused slot still holds
    // old values, which the callers reset.
    if (freeSlots.empty())
    {
        slots.emplace_back();
        return static_cast<int>(slots.size()) - 1;
    }
    const int slot = freeSlots.back();
    freeSlots.pop_back();
    return slot;
}

bool IsIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    // q and -q are the same rotation, so w may be near 1 or -1. The squared length limit of 1e-12
    // means an offset under a millionth of a unit.
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}
} // namespace

// The returned frame holds only rotation and position; scale goes into the shape itself through
// CreateShape. The centre is scaled before it is turned: centre (1, 0, 0), scale 2 and a quarter
// turn about z at (5, 0, 0) give (5, 2, 0).
btTransform ShapeFrameWorld(const Collider& collider, const glm::vec3& scale)
{
    const Transform& t = collider.GetTransform();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 position = t.Position() + rotation * (collider.ShapeCenter() * scale);
    return btTransform(ToBt(rotation), ToBt(position));
}

// ---- Registration ----

int BodyRegistry::AddBody(Rigidbody& rb)
{
    // Fills the slot and links it with the component both ways, but leaves the body out of the
    // Bullet world with the empty shape; its real shape comes from RebuildShape.
    const int slot = TakeSlot(bodies, freeBodies);
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    s = BodySlot{};
    s.rb = &rb;
    rb._slot = slot;
    rb._body = &s;

    const Transform& t = rb.GetTransform();
    const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
    // Bullet takes a mass of 0 for a static body, so the mass has a small floor. There is no
    // motion state, which is why the pose is set by hand below.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.Mass, 1e-6f), nullptr, &bullet.emptyShape);
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    s.body->setSleepingThresholds(0.1f, 0.1f); // metres and radians per second: rest is really rest
    const Handle handle = rb.GetHandle();
    // The handle travels in two user indices, slot and generation, so the component can be found
    // from the Bullet object without keeping a raw pointer to it.
    s.body->setUserIndex(static_cast<int>(handle.slot));
    s.body->setUserIndex2(static_cast<int>(handle.generation));
    s.pose.Watch(t);
    s.frozen = ToGlm(pose.getOrigin());
    return slot;
}

void BodyRegistry::PlaceBody(int slot)
{
    // A new body may become the nearest owner of colliders that so far stood alone or belonged to
    // a body further up, so everything below its object has to be resolved again.
    MarkBodyDirty(slot);
    MarkSubtreeColliders(bodies[static_cast<std::size_t>(slot)].rb->GetGameObject());
    listsDirty = true;
}

void BodyRegistry::RemoveBody(Rigidbody& rb)
{
    const int slot = rb._slot;
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    RemoveBodyFromWorld(s);
    // The orphans drop their body index before the slot is freed, or ResolveCollider would later
    // try to take them out of the list of whichever body holds that slot by then. Marked dirty,
    // they find the next body up the hierarchy or become static.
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
    // The body goes before the compound, because it holds a bare pointer to it.
    s.body.reset();
    s.compound.reset();
    s.colliders.clear();
    s.triggers.clear();
    s.rb = nullptr;
    s.dirty = false;
    rb._slot = -1;
    rb._body = nullptr;
    freeBodies.push_back(slot);
    listsDirty = true;
    structureDirty = true;
}

int BodyRegistry::AddCollider(Collider& collider)
{
    const int slot = TakeSlot(colliders, freeColliders);
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    s = ColliderSlot{};
    s.collider = &collider;
    // Slots are reused, so a slot number says nothing about age; this rising number does, and
    // RebuildShape sorts by it.
    s.order = nextOrder++;
    collider._slot = slot;
    MarkColliderDirty(slot);
    return slot;
}

// The result tells apart a collider that was not registered (nullopt), one that belonged to no
// body (a null pointer) and one whose body has lost a shape or trigger.
std::optional<Rigidbody*> BodyRegistry::RemoveCollider(Collider& collider)
{
    const int slot = collider._slot;
    if (slot < 0)
        return std::nullopt;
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
            // Must come before the slot is reset below: the reset gives up the slot's shape, to
            // which the body or its compound may still point.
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
    return body;
}

// The flag keeps a slot from being queued twice, however many changes arrive before it is
// resolved.
void BodyRegistry::MarkColliderDirty(int slot)
{
    ColliderSlot& s = colliders[static_cast<std::size_t>(slot)];
    if (!s.dirty)
    {
        s.dirty = true;
        dirtyColliders.push_back(slot);
    }
    structureDirty = true;
}

void BodyRegistry::MarkBodyDirty(int slot)
{
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    if (!s.dirty)
    {
        s.dirty = true;
        dirtyBodies.push_back(slot);
    }
    // Out of the world until rebuilt: its compound may point at shapes about to be replaced.
    RemoveBodyFromWorld(s);
    // The body itself may point straight at a collider's shape when it has just one, so it too is
    // switched to the empty shape.
    s.body->setCollisionShape(&bullet.emptyShape);
    structureDirty = true;
}

void BodyRegistry::MarkSubtreeColliders(GameObject& root)
{
    for (Collider* collider : root.GetComponentsInChildren<Collider>(true))
        if (collider->_slot >= 0)
            MarkColliderDirty(collider->_slot);
}

void BodyRegistry::Clear()
{
    // Bullet lets go of the objects and bodies first, then the components lose their links, and
    // only then are the slots destroyed. Clearing earlier would leave the Bullet world pointing at
    // freed memory.
    for (ColliderSlot& s : colliders)
        RemoveOwnObject(s);
    for (BodySlot& s : bodies)
        if (s.body)
            RemoveBodyFromWorld(s);
    // The components can outlive their slots; with -1 a later RemoveCollider returns at once.
    for (ColliderSlot& s : colliders)
        if (s.collider)
            s.collider->_slot = -1;
    for (BodySlot& s : bodies)
        if (s.rb)
        {
            s.rb->_slot = -1;
            s.rb->_body = nullptr;
        }
    bodies.clear();
    colliders.clear();
}

// ---- Building ----

int BodyRegistry::FindOwnerBody(const Collider& collider) const
{
    // The search starts at the collider's own object, so the nearest body wins. A Rigidbody that
    // is not registered is passed over and the search goes on upwards.
    for (const GameObject* o = &collider.GetGameObject(); o; o = o->ParentObject())
        if (const Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->_slot >= 0)
            return rb->_slot;
    return -1;
}

// Taken out of the world before it is destroyed. Calling it for a slot without an object does no
// harm, which Clear and ResolveCollider make use of.
void BodyRegistry::RemoveOwnObject(ColliderSlot& s)
{
    if (s.object && s.inWorld)
        bullet.RemoveObject(*s.object);
    s.inWorld = false;
    s.object.reset();
}

// Rebuilds a collider's place from nothing. It leaves its old place, gets a new shape, and then
// either joins its body's list (a solid collider below a body, put into the body's shape later by
// RebuildShape) or gets a collision object of its own (a trigger, or a solid collider without a
// body).
void BodyRegistry::ResolveCollider(int slot)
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
            // Takes the old body out of the world while the old shape still exists; the shape is
            // replaced further down.
            MarkBodyDirty(s.body);
        }
        s.body = -1;
        s.childIndex = -1;
    }
    RemoveOwnObject(s);
    // Counts the old state out and the new one in, so resolving an unchanged trigger leaves the
    // total as it was.
    if (s.trigger)
        --triggerCount;
    s.trigger = trigger;
    if (trigger)
        ++triggerCount;
    listsDirty = true;

    const Transform& t = collider.GetTransform();
    // The layer is later used as a shift into a 32-bit mask, which is defined only for 0 to 31.
    s.layer = std::clamp(collider.GetGameObject().GetLayer(), 0, 31);
    s.scale = t.LossyScale();
    s.shape = collider.CreateShape(s.scale);
    s.transform = &t;
    s.pose.Watch(t);
    // The slot stays registered without a body or an object, so marking it dirty again gives it
    // another try.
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
    // ColliderSlotAt reads this back to get from a hit on an own object to its slot.
    object->setUserPointer(&s);
    object->setFriction(collider.Friction);
    object->setRestitution(collider.Bounciness);
    int flags = 0;
    int collisionFlags = object->getCollisionFlags();
    if (trigger)
    {
        flags |= kFlagTrigger;
        // Bullet still reports the overlaps of such an object but pushes nothing apart.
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
        // The trigger's frame as seen from the body. Without rotation, a body at x = 10 and a
        // trigger at x = 12 give an offset of 2, so when the body is at 15 the trigger belongs at
        // 17.
        s.offset = bodyPose.inverse() * ShapeFrameWorld(collider, s.scale);
        s.offsetTurns = !(s.offset.getBasis() == btMatrix3x3::getIdentity());
        object->setWorldTransform(bodyPose * s.offset);
        // Keeps Bullet from putting the trigger to sleep while its body carries it about.
        object->forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        collisionFlags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setWorldTransform(ShapeFrameWorld(collider, s.scale));
        t.WatchMoves(); // the steps look at static poses only after a watched move
        object->forceActivationState(ISLAND_SLEEPING); // as Bullet does for static bodies
    }
    object->setCollisionFlags(collisionFlags);
    // s.body is -1 for an object that belongs to no body; BodyAt turns a negative index into
    // nullptr.
    object->setUserIndex3(PackFlags(flags, s.layer, s.body));
    bullet.AddObject(*object, s.layer);
    s.object = std::move(object);
    s.inWorld = true;
}

void BodyRegistry::RebuildShape(int slot)
{
    BodySlot& s = bodies[static_cast<std::size_t>(slot)];
    RemoveBodyFromWorld(s);
    // ResolveCollider appends colliders in the order they were resolved. Sorting by registration
    // keeps the child indices, and the first collider whose material counts, the same from one
    // rebuild to the next.
    std::sort(s.colliders.begin(), s.colliders.end(),
              [&](int a, int b) {
                  return colliders[static_cast<std::size_t>(a)].order <
                         colliders[static_cast<std::size_t>(b)].order;
              });
    s.compound.reset();
    s.queryLayers = 0;

    btCollisionShape* shape = &bullet.emptyShape;
    if (!s.colliders.empty())
    {
        const btTransform bodyPose = s.body->getWorldTransform();
        const GameObject& bodyObject = s.rb->GetGameObject();
        for (int c : s.colliders)
        {
            ColliderSlot& cs = colliders[static_cast<std::size_t>(c)];
            // On the body's own object the offset is just the scaled centre. Computing it directly
            // avoids the rounding of an inverse, so a centred shape gives an exact identity for
            // the test below.
            if (&cs.collider->GetGameObject() == &bodyObject)
                cs.offset =
                    btTransform(btQuaternion::getIdentity(), ToBt(cs.collider->ShapeCenter() * cs.scale));
            else
                cs.offset = bodyPose.inverse() * ShapeFrameWorld(*cs.collider, cs.scale);
            // Colliders on layers 0 and 3 give the mask 1 + 8 = 9.
            s.queryLayers |= 1u << cs.layer;
        }
        ColliderSlot& first = colliders[static_cast<std::size_t>(s.colliders.front())];
        // A lone shape with no offset needs no compound around it. With its centre at (0, 1, 0) it
        // does, since a Bullet body has no offset for its shape.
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
                // Child i is s.colliders[i], which ColliderSlotAt relies on to turn a child index
                // back into a collider.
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
}

void BodyRegistry::RebuildLists()
{
    listsDirty = false;
    // The lists hold pointers to slots and change as a whole; the number lets a holder of older
    // contents notice.
    ++listsVersion;
    bodyList.clear();
    for (BodySlot& s : bodies)
        if (s.rb)
            bodyList.push_back(&s);
    staticList.clear();
    for (ColliderSlot& s : colliders)
        if (s.collider && s.object && s.body < 0)
            staticList.push_back(&s);
}

void BodyRegistry::AddBodyToWorld(BodySlot& s)
{
    if (s.inWorld)
        return;
    bullet.AddBody(*s.body, s.queryLayers, s.layer);
    s.inWorld = true;
    // Bullet gives a body the world's gravity when it is added, so the zero has to be set
    // afterwards.
    if (!s.useGravity && !s.kinematic)
        s.body->setGravity(btVector3(0, 0, 0));
}

void BodyRegistry::RemoveBodyFromWorld(BodySlot& s)
{
    if (!s.inWorld)
        return;
    bullet.RemoveBody(*s.body);
    s.inWorld = false;
}

// ---- Lookup ----

Collider* BodyRegistry::LiveCollider(Handle handle) const
{
    // Resolving first means a handle to a destroyed object returns here and does not reach the
    // remembered casts.
    Object* object = world.Resolve(handle);
    if (!object)
        return nullptr;
    // Remembers the result of the dynamic_cast, a null one included. Handles whose slots share a
    // remainder overwrite each other, and comparing the whole handle keeps a reused slot from
    // getting its predecessor's answer.
    KnownCollider& known = _knownColliders[handle.slot % std::size(_knownColliders)];
    if (known.handle != handle)
        known = KnownCollider{handle, dynamic_cast<Collider*>(object)};
    return known.collider;
}

// Finds the collider behind a hit. For a body the slot index comes from the packed flags and the
// child index picks within the sorted colliders; an own object carries its slot directly.
const ColliderSlot* BodyRegistry::ColliderSlotAt(const btCollisionObject* object, int childIndex) const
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
        // The child index counts only when there is a compound; a single bare shape, or an index
        // out of range, gives the first collider.
        const int index = s.compound && childIndex >= 0 && childIndex < count ? childIndex : 0;
        return &colliders[static_cast<std::size_t>(s.colliders[static_cast<std::size_t>(index)])];
    }
    // An own object lives exactly as long as its slot holds it, so the slot is a registered one.
    return static_cast<const ColliderSlot*>(object->getUserPointer());
}

// For a trigger that moves with a body this is the body it rides on. A freed slot yields nullptr,
// as RemoveBody clears its rb.
Rigidbody* BodyRegistry::BodyAt(const btCollisionObject* object) const
{
    const int b = BodyOf(object->getUserIndex3());
    if (b < 0 || static_cast<std::size_t>(b) >= bodies.size())
        return nullptr;
    return bodies[static_cast<std::size_t>(b)].rb;
}
} // namespace tether
