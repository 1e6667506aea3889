#pragma once
// Internal to engine/physics: keeps Bullet and the scene in step. Before a step: each Rigidbody's fields to
// its btRigidBody, Transforms moved by code to Bullet (teleports), kinematic moves; after it: the poses of
// moving bodies back to their Transforms, and the triggers that move with them.

#include "engine/physics/BodyRegistry.h"

#include <LinearMath/btTransform.h>
#include <cstdint>
#include <vector>

namespace tether
{
class World;
struct BulletWorld;

struct BodySync
{
    BodySync(World& owner, BulletWorld& bulletWorld, BodyRegistry& bodyRegistry)
        : world(owner), bullet(bulletWorld), registry(bodyRegistry)
    {
    }

    World& world;
    BulletWorld& bullet;
    BodyRegistry& registry;
    float lastDt = 0.0f;     // seconds: the last step's length, 0 before the first
    bool aabbsStale = false; // the bounds of moving objects may lag behind their poses
    // Transform::WatchedMoves when the static colliders' poses were last compared: while it stays the
    // same no static collider has moved, and the steps skip them.
    std::uint64_t staticMoves = ~std::uint64_t{0};

    // ---- Settings ----
    // Applies the component's fields that changed since they were last applied.
    void SyncSettings(BodySlot& s)
    {
        if (!s.SettingsApplied())
            ApplySettings(s);
    }
    void SyncSettings(BodySlot& s, const Rigidbody& rb) // rb: s.rb, at hand
    {
        if (!s.SettingsApplied(rb))
            ApplySettings(s);
    }
    void ApplySettings(BodySlot& s);
    // Settings of every body, and damping for a step of dt.
    void SyncAllSettings(float dt);
    void ApplyDamping(BodySlot& s, float dt);

    // ---- Poses ----
    void Teleport(BodySlot& s, const btTransform& pose);
    void FollowTriggers(BodySlot& s);
    void WriteTransform(BodySlot& s);
    void Wake(BodySlot& s);
    // Before a step: bodies and static colliders whose Transforms code moved.
    void SyncFromTransforms();
    // Before a step, after teleports, in one walk over the bodies: each body's pose, from which drawing
    // blends toward the next, then its MovePosition / MoveRotation targets (a body's move touches no
    // other body's pose).
    void RecordStartsAndApplyMoves();
    // After a step: poses of moving bodies to their Transforms, with frozen axes made exact.
    void WriteBack();
    // Before a query: the bounds of the moving objects, if a step or a teleport left them stale. Only the
    // objects in a group of layerMask: a query never meets the others, whatever their bounds.
    void RefreshAabbs(std::uint32_t layerMask = ~0u);

private:
    // The objects RefreshAabbs looks at, in its order: each body in the world (refreshed while awake),
    // then the triggers moving with it. Gathered again after the lists or the world's objects change.
    struct MovingObject
    {
        btCollisionObject* object;
        std::uint32_t group; // its broadphase group
        bool body;           // a body: refreshed only while it is awake
    };
    void GatherMovingObjects();
    std::vector<MovingObject> _moving;
    std::uint64_t _movingLists = ~std::uint64_t{0};   // BodyRegistry::listsVersion they were gathered at
    std::uint64_t _movingObjects = ~std::uint64_t{0}; // and BulletWorld::objectsVersion
};
} // namespace tether
