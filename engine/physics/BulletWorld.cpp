#include "engine/physics/BulletWorld.h"

#include "engine/assets/Layers.h"

#include <algorithm>

namespace tether
{
namespace
{
constexpr int kContactPoolSize = 256; // manifolds, and collision algorithms, pooled before the heap
} // namespace

BulletWorld::BulletWorld(World& world)
{
    for (int layer = 0; layer < Layers::kCount; ++layer)
        layerMasks[static_cast<std::size_t>(layer)] = Layers::CollisionMask(world, layer);
    filter.layerMasks = &layerMasks;
    // Bullet's default pools hold 4,096 contact manifolds and collision algorithms (about 4.4 MB, cleared at
    // creation: most of a headless start-up's physics cost). A level has a few dozen touching pairs at
    // most; past the pools Bullet takes the memory from the heap, with the same results.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<TriggerDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->setGravity(gravity);
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet refreshes the bounds of active objects each step; static ones are refreshed when we move
    // them (BodySync::SyncFromTransforms), instead of all of them on every step.
    dynamics->setForceUpdateAllAabbs(false);
}

std::uint32_t BulletWorld::PresentGroups()
{
    if (groupsStale)
    {
        groups = 0;
        const btCollisionObjectArray& objects = dynamics->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle())
                groups |= static_cast<std::uint32_t>(proxy->m_collisionFilterGroup);
        groupsStale = false;
    }
    return groups;
}

const std::vector<const btCollisionObject*>& BulletWorld::GatherObjectsInGroups(std::uint32_t layerMask)
{
    for (std::size_t i = 0; i < _groupObjects.size(); ++i)
        if (_groupObjects[i].mask == layerMask && _groupObjects[i].version == objectsVersion)
        {
            _lastGroupObjects = i;
            return _groupObjects[i].objects;
        }
    std::size_t index = _groupObjects.size();
    for (std::size_t i = 0; i < _groupObjects.size(); ++i)
        if (_groupObjects[i].mask == layerMask)
            index = i; // out of date: gathered again in its place
    if (index == _groupObjects.size())
    {
        index = _nextGroupObjects;
        _nextGroupObjects = (_nextGroupObjects + 1) % _groupObjects.size();
    }
    _lastGroupObjects = index;
    GroupObjects* entry = &_groupObjects[index];
    entry->mask = layerMask;
    entry->version = objectsVersion;
    entry->objects.clear();
    const btCollisionObjectArray& objects = dynamics->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
            proxy && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask))
            entry->objects.push_back(objects[i]);
    return entry->objects;
}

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

// ---- TriggerDispatcher ----

btPersistentManifold* TriggerDispatcher::getNewManifold(const btCollisionObject* body0,
                                                        const btCollisionObject* body1)
{
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    if ((FlagsOf(body0->getUserIndex3()) | FlagsOf(body1->getUserIndex3())) & kFlagTrigger)
        _triggerManifolds.push_back(manifold);
    return manifold;
}

void TriggerDispatcher::releaseManifold(btPersistentManifold* manifold)
{
    // By pointer alone: the manifold's objects may be on their way out.
    if (const auto found = std::find(_triggerManifolds.begin(), _triggerManifolds.end(), manifold);
        found != _triggerManifolds.end())
    {
        *found = _triggerManifolds.back();
        _triggerManifolds.pop_back();
    }
    btCollisionDispatcher::releaseManifold(manifold);
}
} // namespace tether
