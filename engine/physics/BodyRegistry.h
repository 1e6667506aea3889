#pragma once
// Internal to engine/physics: the slots behind the enabled Rigidbody and Collider components, and the
// Bullet objects they own.
//
// Components register while they are enabled. A change of structure (a collider or a body enabled or
// disabled, a body's set of colliders) is marked dirty and built at the next flush: a collider becomes a
// part of its body's shape, or an object of its own (a static collider, or a trigger that moves with its
// body). Slots live in deques that only grow (freed ones are reused), so a slot stays put while new ones
// are added and a walk by slot is stable.

#include "engine/core/Ref.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PoseWatch.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <glm/vec3.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tether
{
class GameObject;
class Transform;
class World;

// What the last OnTriggerStay delivery to a collider's side found: nothing on its object, nor on its
// body's object, hears a stay (TriggerPairs). It holds while no component has been added to those objects
// since: a component only ever turns deaf, and one added later is the last of its object's components, so
// the handle of the last one tells.
struct DeafToStay
{
    bool known = false;
    const GameObject* bodyObject = nullptr; // compared, never read: the body's object, if not the collider's
    Handle objectLast, bodyLast;            // the handles of their last components then
};

struct ColliderSlot
{
    Collider* collider = nullptr; // registered between its OnEnable and OnDisable; null: a free slot
    std::uint64_t order = 0;      // registration sequence: the order of trigger pairs and query results
    int body = -1;                // the body it is part of (or attached to, for a trigger)
    int childIndex = -1;          // its place in the body's compound shape
    int layer = 0;
    bool trigger = false;
    bool dirty = false;
    bool inWorld = false;
    std::unique_ptr<btCollisionShape> shape;         // null for a shape that cannot be built
    std::unique_ptr<btCollisionObject> object;       // static colliders and triggers only
    btTransform offset = btTransform::getIdentity(); // shape frame in its body's frame
    bool offsetTurns = true;                         // a trigger's offset basis is not exactly the identity
    glm::vec3 scale{1.0f};                           // lossy scale the shape was built with
    const Transform* transform = nullptr;            // the collider's own
    PoseWatch pose;                                  // its Transform when the pose was last read
    mutable DeafToStay deafToStay;                   // cleared with the slot at each registration
};

struct BodySlot
{
    Rigidbody* rb = nullptr; // registered between its OnEnable and OnDisable; null: a free slot
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> colliders; // collider slots making up the shape, in compound child order
    std::vector<int> triggers;  // trigger collider slots moving with the body
    bool inWorld = false;
    bool dirty = false;   // shape to rebuild and body to (re)add at the next flush
    bool applied = false; // the settings below have been applied once
    // Settings as last applied to Bullet.
    float mass = 0.0f, drag = 0.0f, angularDrag = 0.0f, dampingDt = 0.0f;
    bool useGravity = true, kinematic = false;
    int constraints = 0, layer = 0;
    int objectLayer = 0;    // its object's layer as last read (layer is that, clamped to 0..31)
    glm::vec3 frozen{0.0f}; // world position kept on frozen axes
    // Kinematic (or teleport) targets for the next step.
    bool hasMove = false, hasRotate = false, movedThisStep = false;
    btVector3 movePosition{0, 0, 0};
    btQuaternion moveRotation = btQuaternion::getIdentity();
    PoseWatch pose; // its Transform when the pose was last read or written
    // The pose last written to the Transform (BodySync::WriteTransform), while the Transform still holds it:
    // cleared when code's move of the Transform is read.
    btTransform written = btTransform::getIdentity();
    bool hasWritten = false;
    // For drawing between steps: the pose at the start of the last step, and whether the step moved it.
    btTransform stepStart = btTransform::getIdentity();
    bool movedInStep = false;
    std::uint32_t queryLayers = 0; // layer bits of its colliders

    // Whether the component's fields and its object's layer are as last applied: then there is nothing
    // for BodySync::SyncSettings to do. Compared bit for bit, without a branch per field (a float that
    // only changes its sign of zero gets an ApplySettings that finds nothing to do).
    bool SettingsApplied() const { return SettingsApplied(*rb); }
    // The same, given the component (rb) at hand.
    bool SettingsApplied(const Rigidbody& r) const
    {
        const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
        const std::uint32_t differ = (bits(r.Mass) ^ bits(mass)) | (bits(r.Drag) ^ bits(drag)) |
                                     (bits(r.AngularDrag) ^ bits(angularDrag)) |
                                     static_cast<std::uint32_t>(r.Constraints ^ constraints) |
                                     static_cast<std::uint32_t>(r.GetGameObject().GetLayer() ^ objectLayer) |
                                     static_cast<std::uint32_t>((r.UseGravity != useGravity) |
                                                                (r.IsKinematic != kinematic) | !applied);
        return differ == 0;
    }
};

// The frame of a collider's shape in world space: the object's pose moved to the scaled Center.
btTransform ShapeFrameWorld(const Collider& collider, const glm::vec3& scale);

struct BodyRegistry
{
    BodyRegistry(World& owner, BulletWorld& bulletWorld) : world(owner), bullet(bulletWorld) {}

    World& world;
    BulletWorld& bullet;
    std::deque<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::deque<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot*> bodyList;       // bodies in use, by slot
    std::vector<ColliderSlot*> staticList; // static colliders and static triggers (own objects), by slot
    std::vector<int> dirtyColliders;
    std::vector<int> dirtyBodies;
    bool structureDirty = false;
    bool listsDirty = false;
    std::uint64_t listsVersion = 0; // counts RebuildLists
    std::uint64_t nextOrder = 1;
    int triggerCount = 0;

    // ---- Registration ----
    // A slot for the body and its btRigidBody at the object's pose, with no settings applied yet: then
    // PlaceBody.
    int AddBody(Rigidbody& rb);
    // Marks a new body and the colliders below it (its parts now, perhaps) for building.
    void PlaceBody(int slot);
    // Frees the body's slot; its colliders are placed again at the next flush. Joints let go of it first.
    void RemoveBody(Rigidbody& rb);
    int AddCollider(Collider& collider);
    // Frees the collider's slot. nullopt: it was not registered; otherwise the body it was part of (or
    // moved with), nullptr for a static one.
    std::optional<Rigidbody*> RemoveCollider(Collider& collider);
    void MarkColliderDirty(int slot);
    void MarkBodyDirty(int slot);
    void MarkSubtreeColliders(GameObject& root);
    // Takes every object out of Bullet and lets go of the components (the world is going away).
    void Clear();

    // ---- Building (PhysicsState::Flush drives it) ----
    void ResolveCollider(int slot);
    // The body's shape from its colliders, in registration order. The body is left out of the world with
    // its settings to apply again.
    void RebuildShape(int slot);
    void RebuildLists();
    void AddBodyToWorld(BodySlot& s);
    void RemoveBodyFromWorld(BodySlot& s);
    void RemoveOwnObject(ColliderSlot& s);
    int FindOwnerBody(const Collider& collider) const;

    // ---- Lookup ----
    int IndexOf(const Rigidbody& rb) const { return rb._slot; }
    int IndexOf(const Collider& collider) const { return collider._slot; }
    // The slot of a simulated body.
    BodySlot& SlotOfBody(const Rigidbody& rb) { return *rb._body; }
    const ColliderSlot* SlotOfCollider(const Collider& collider) const
    {
        return collider._slot >= 0 ? &colliders[static_cast<std::size_t>(collider._slot)] : nullptr;
    }
    // The body a placed collider is part of (nullptr: it is static); nullopt while it is not placed.
    std::optional<Rigidbody*> PlacedBody(const Collider& collider) const
    {
        if (collider._slot < 0)
            return std::nullopt;
        const ColliderSlot& s = colliders[static_cast<std::size_t>(collider._slot)];
        if (s.dirty)
            return std::nullopt;
        return s.body >= 0 ? bodies[static_cast<std::size_t>(s.body)].rb : nullptr;
    }
    // The slot of the collider behind a Bullet object (and its compound child); nullptr for none. A static
    // collider's or a trigger's own object points at its slot (its user pointer).
    const ColliderSlot* ColliderSlotAt(const btCollisionObject* object, int childIndex) const;
    Collider* ColliderAt(const btCollisionObject* object, int childIndex) const
    {
        const ColliderSlot* s = ColliderSlotAt(object, childIndex);
        return s ? s->collider : nullptr;
    }
    Rigidbody* BodyAt(const btCollisionObject* object) const;
    Collider* LiveCollider(Handle handle) const;

private:
    // What LiveCollider found for recent handles: a live handle names one object for good, so its cast
    // needs doing once.
    struct KnownCollider
    {
        Handle handle;
        Collider* collider = nullptr;
    };
    mutable KnownCollider _knownColliders[64];
};
} // namespace tether
