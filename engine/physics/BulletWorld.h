#pragma once
// Internal to engine/physics: the Bullet world of one PhysicsWorld and the rules for which of its objects
// may meet.
//
// Bullet collision objects carry:
//   userIndex / userIndex2  the slot and generation of the component's handle (a Ref, never a pointer):
//                           the Rigidbody for a body, the Collider for a static collider or a trigger;
//   userIndex3              kind bits (ObjectFlags), the collision layer and, for bodies and triggers
//                           attached to bodies, the body's slot + 1 (see PackFlags).
//
// Groups and masks: an object's broadphase group is the bit of its layer, and a body's the bits of its
// colliders' layers, so that a query's layer mask finds it by any of them. Every mask is "everything":
// PairFilter decides which pairs form, from the layers' collision matrix and the kind bits.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tether
{
class World;

enum ObjectFlags : int
{
    kFlagTrigger = 1 << 0,    // no contact response; reports trigger pairs
    kFlagMoving = 1 << 1,     // a body, or a trigger moving with one
    kFlagDynamic = 1 << 2,    // a dynamic (not kinematic) body
    kFlagNoShape = 1 << 3,    // a body without colliders: takes part in no pair and no query
    kFlagBodyObject = 1 << 4, // the btRigidBody of a Rigidbody
};
constexpr int kFlagBits = 8;
constexpr int kLayerBits = 5;
inline int PackFlags(int flags, int layer, int bodySlot)
{
    return flags | (layer << kFlagBits) | ((bodySlot + 1) << (kFlagBits + kLayerBits));
}
inline int FlagsOf(int packed)
{
    return packed & ((1 << kFlagBits) - 1);
}
inline int LayerOf(int packed)
{
    return (packed >> kFlagBits) & ((1 << kLayerBits) - 1);
}
inline int BodyOf(int packed)
{
    return (packed >> (kFlagBits + kLayerBits)) - 1;
}

// Pairs the broadphase may form: layers that collide, and at least one side that moves (a trigger needs a
// body on either side, a contact needs a dynamic body), never two parts of one body.
struct PairFilter final : btOverlapFilterCallback
{
    const std::array<std::uint32_t, 32>* layerMasks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's dispatcher, keeping beside its list of contact manifolds those with a trigger on either side,
// so that the trigger scan after a step walks only them. An object's trigger bit is set before it joins
// the world and never changes while it is there, so a manifold's kind is known when it is made.
class TriggerDispatcher final : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    btPersistentManifold* getNewManifold(const btCollisionObject* body0,
                                         const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    // In no particular order.
    const std::vector<btPersistentManifold*>& TriggerManifolds() const { return _triggerManifolds; }

private:
    std::vector<btPersistentManifold*> _triggerManifolds;
};

struct BulletWorld
{
    // The collision matrix comes from world's layer table.
    explicit BulletWorld(World& world);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    std::array<std::uint32_t, 32> layerMasks{}; // collision matrix rows, read once
    PairFilter filter;
    btEmptyShape emptyShape; // stands in for the shape of a body while it has none

    // Bullet, in creation order, so that they are destroyed in reverse.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<TriggerDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    btVector3 gravity{0.0f, -9.81f, 0.0f};

    // A static collider or a trigger, in the group of its layer.
    void AddObject(btCollisionObject& object, int layer)
    {
        dynamics->addCollisionObject(&object, static_cast<int>(1u << layer), -1);
        groups |= 1u << layer;
        ++objectsVersion;
    }
    // A body, in the group of its colliders' layers (of its own layer while it has none).
    void AddBody(btRigidBody& body, std::uint32_t colliderLayers, int layer)
    {
        const std::uint32_t group = colliderLayers ? colliderLayers : 1u << layer;
        dynamics->addRigidBody(&body, static_cast<int>(group), -1);
        groups |= group;
        ++objectsVersion;
    }
    void RemoveObject(btCollisionObject& object)
    {
        dynamics->removeCollisionObject(&object);
        groupsStale = true;
        ++objectsVersion;
    }
    void RemoveBody(btRigidBody& body)
    {
        dynamics->removeRigidBody(&body);
        groupsStale = true;
        ++objectsVersion;
    }
    // The groups of everything in the world, together (PhysicsState::PrepareQuery asks whether a query's
    // layers are among them).
    std::uint32_t PresentGroups();
    // The objects in the world with a group in layerMask, in the world's order: the few a query on those
    // layers can meet. Kept for the last few masks asked for, until an object is added or removed.
    const std::vector<const btCollisionObject*>& ObjectsInGroups(std::uint32_t layerMask)
    {
        const GroupObjects& last = _groupObjects[_lastGroupObjects];
        if (last.mask == layerMask && last.version == objectsVersion)
            return last.objects; // rays come in runs on one mask
        return GatherObjectsInGroups(layerMask);
    }

    std::uint32_t groups = 0;         // every group added since the last count (a superset after removals)
    bool groupsStale = false;         // something left since: count again before the next use
    std::uint64_t objectsVersion = 0; // counts additions and removals (groups are fixed in between)

private:
    struct GroupObjects
    {
        std::uint32_t mask = 0;
        std::uint64_t version = ~std::uint64_t{0}; // objectsVersion it was gathered at; never: none yet
        std::vector<const btCollisionObject*> objects;
    };
    const std::vector<const btCollisionObject*>& GatherObjectsInGroups(std::uint32_t layerMask);
    std::array<GroupObjects, 4> _groupObjects;
    std::size_t _nextGroupObjects = 0; // the entry the next new mask takes
    std::size_t _lastGroupObjects = 0; // the entry last asked for
};
} // namespace tether
