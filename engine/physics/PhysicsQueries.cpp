// PhysicsWorld's queries: ray casts, sphere casts and sphere overlaps, filtered by layer mask and by
// whether triggers count, and the hit records they return.
//
// Index
//   ---- Filtering ----
//   ---- Callbacks ----
//   ---- Queries ----

#include "engine/core/Ray.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace tether
{
namespace
{
// ---- Filtering ----

struct QueryFilter
{
    const BodyRegistry* registry = nullptr;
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
        const ColliderSlot* slot = registry->ColliderSlotAt(object, childIndex);
        return slot && ((mask >> slot->layer) & 1u);
    }
};

QueryFilter FilterFor(const PhysicsWorld& physics, const PhysicsState& state, std::uint32_t layerMask,
                      QueryTriggers triggers)
{
    const bool hitsTriggers = triggers == QueryTriggers::Collide ||
                              (triggers == QueryTriggers::UseGlobal && physics.QueriesHitTriggers);
    return QueryFilter{&state.registry, layerMask, hitsTriggers};
}

// The compound child a result is on (-1: the shape is not a compound).
int PartOf(const btCollisionWorld::LocalShapeInfo* info)
{
    return info ? info->m_triangleIndex : -1;
}

// The line a cast travels: from its origin along its unit direction, for at most kMaxCastDistance.
struct CastSegment
{
    btVector3 from, to;
    float distance; // world units
};

std::optional<CastSegment> SegmentOf(const glm::vec3& origin, const glm::vec3& direction, float maxDistance)
{
    const float length = glm::length(direction);
    if (!(length > 1e-12f))
        return std::nullopt;
    const glm::vec3 unit = direction / length;
    const float distance = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
    if (!(distance > 0.0f))
        return std::nullopt;
    return CastSegment{ToBt(origin), ToBt(origin + unit * distance), distance};
}

RaycastHit MakeHit(const BodyRegistry& registry, const btCollisionObject* object, int part,
                   const btVector3& point, const btVector3& normal, float distance)
{
    RaycastHit hit;
    hit.Point = ToGlm(point);
    hit.Normal = normal.length2() > 0 ? ToGlm(normal.normalized()) : glm::vec3(0.0f);
    hit.Distance = distance;
    hit.Collider = registry.ColliderAt(object, part);
    hit.Rigidbody = registry.BodyAt(object);
    return hit;
}

// ---- Callbacks ----

// The object a ray's or a sweep's result is on.
const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& result)
{
    return result.m_collisionObject;
}
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& result)
{
    return result.m_hitCollisionObject;
}

// The nearest hit the filter accepts, of a ray (Base: ClosestRayResultCallback) or of a swept shape
// (Base: ClosestConvexResultCallback), and the compound child it is on.
template <typename Base, typename Result> struct ClosestHit final : Base
{
    QueryFilter filter;
    const btCollisionObject* object = nullptr; // what the nearest hit so far is on
    int part = -1;                             // and its compound child

    ClosestHit(const btVector3& from, const btVector3& to, const QueryFilter& f) : Base(from, to), filter(f)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.AcceptsProxy(proxy); }
    btScalar addSingleResult(Result& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* hitObject = HitObject(result);
        const int hitPart = PartOf(result.m_localShapeInfo);
        if (!filter.AcceptsPart(hitObject, hitPart))
            return this->m_closestHitFraction;
        object = hitObject;
        part = hitPart;
        return Base::addSingleResult(result, normalInWorldSpace);
    }

    // The record of the hit, `distance` being the length of the whole cast.
    std::optional<RaycastHit> Hit(float distance) const
    {
        if (!this->hasHit())
            return std::nullopt;
        return MakeHit(*filter.registry, object, part, this->m_hitPointWorld, this->m_hitNormalWorld,
                       this->m_closestHitFraction * distance);
    }
};
using ClosestRay = ClosestHit<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using ClosestSweep =
    ClosestHit<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// Bullet meets a ray with a convex shape by an iterative convex cast. A box needs no iteration: the slab
// test below gives its exact entry point at a fraction of the cost, and the short rays of play (toward the
// wall behind a ball, every step) are nearly all against boxes. Other shapes, and a ray that starts inside
// a box, take Bullet's own path.
//
// Whether a rotation is exactly none (most of a level's boxes stand square to the world).
bool IsIdentity(const btMatrix3x3& basis)
{
    const btVector3 &x = basis[0], &y = basis[1], &z = basis[2];
    return x.x() == 1 && x.y() == 0 && x.z() == 0 && y.x() == 0 && y.y() == 1 && y.z() == 0 && z.x() == 0 &&
           z.y() == 0 && z.z() == 1;
}

// False: undecided (the ray starts inside). True: `hit` holds the entry point, or nothing for a miss.
bool RayIntoBox(const btCollisionObject& object, const btBoxShape& box, const btVector3& from,
                const btVector3& to, std::optional<btCollisionWorld::LocalRayResult>& hit)
{
    hit.reset();
    const btTransform& pose = object.getWorldTransform();
    btVector3 a, d;
    if (IsIdentity(pose.getBasis()))
    {
        // The inverse pose's products by 1 and 0 are exact: only the origin's shift is left (up to the
        // sign of a zero, which no slab below tells apart).
        const btVector3& origin = pose.getOrigin();
        a = from - origin;
        d = (to - origin) - a;
    }
    else
    {
        const btTransform toLocal = pose.inverse();
        a = toLocal * from;
        d = toLocal * to - a;
    }
    const btScalar margin = box.getMargin(); // getHalfExtentsWithMargin, with one virtual call for three
    const btVector3 half = box.getHalfExtentsWithoutMargin() + btVector3(margin, margin, margin);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT; // fractions of the segment
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (btFabs(d[axis]) < SIMD_EPSILON)
        {
            if (btFabs(a[axis]) > half[axis])
                return true; // parallel to this slab and outside it
            continue;
        }
        btScalar near = (-half[axis] - a[axis]) / d[axis];
        btScalar far = (half[axis] - a[axis]) / d[axis];
        if (near > far)
            std::swap(near, far);
        if (near > enter)
        {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
    }
    if (enterAxis < 0 || enter > leave || enter > 1 || leave < 0)
        return true; // misses the box within the segment
    if (enter <= 0)
        return false; // starts inside (or on) the box
    btVector3 normal(0, 0, 0);
    normal[enterAxis] = d[enterAxis] > 0 ? -1 : 1;
    hit.emplace(&object, nullptr, pose.getBasis() * normal, enter);
    return true;
}

// The broadphase walk of a closest-hit ray, with boxes met by RayIntoBox.
struct ClosestRayWalk final : btBroadphaseRayCallback
{
    btVector3 from, to;
    ClosestRay& result;

    ClosestRayWalk(const btVector3& f, const btVector3& t, ClosestRay& r) : from(f), to(t), result(r)
    {
        const btVector3 direction = (to - from).normalized();
        for (int axis = 0; axis < 3; ++axis)
        {
            m_rayDirectionInverse[axis] = direction[axis] == 0 ? BT_LARGE_FLOAT : 1 / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (result.m_closestHitFraction == 0)
            return false; // nothing can be nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle()))
            return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            std::optional<btCollisionWorld::LocalRayResult> hit;
            if (RayIntoBox(*object, *static_cast<const btBoxShape*>(shape), from, to, hit))
            {
                if (hit && hit->m_hitFraction < result.m_closestHitFraction)
                    result.addSingleResult(*hit, true);
                return true;
            }
        }
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), object, shape,
                                        object->getWorldTransform(), result);
        return true;
    }
};

// A level holds a few dozen objects, and for so few a plain pass over them all meets a ray sooner than the
// broadphase tree's walk does. The pass finds the same nearest hit as the walk whenever that hit does not
// depend on the order objects are met in: every object it meets is a box that RayIntoBox decides, and no
// two accepted hits lie at the same fraction (the walk keeps the first of equals, in the tree's order).
// Otherwise it says so and the tree is walked.
constexpr int kFlatRayObjects = 64;

// A segment as the bounds test below takes it: its start, and per axis the inverse of its extent (or 0 where
// it runs across that axis).
struct SegmentSlabs
{
    btVector3 from, inverse;
    bool across[3];

    SegmentSlabs(const btVector3& f, const btVector3& to) : from(f)
    {
        const btVector3 delta = to - from;
        for (int axis = 0; axis < 3; ++axis)
        {
            across[axis] = btFabs(delta[axis]) < SIMD_EPSILON;
            inverse[axis] = across[axis] ? 0 : 1 / delta[axis];
        }
    }

    // Whether the segment passes through the box [lo, hi] widened by a hair: at least every box the tree's
    // walk would test (its boxes are these, fattened), and a box it would not test cannot hold a hit.
    bool Meets(const btVector3& lo, const btVector3& hi) const
    {
        constexpr btScalar kHair = btScalar(1e-4);
        btScalar enter = 0, leave = 1;
        for (int axis = 0; axis < 3; ++axis)
        {
            const btScalar low = lo[axis] - kHair, high = hi[axis] + kHair;
            if (across[axis])
            {
                if (from[axis] < low || from[axis] > high)
                    return false;
                continue;
            }
            btScalar near = (low - from[axis]) * inverse[axis];
            btScalar far = (high - from[axis]) * inverse[axis];
            if (near > far)
                std::swap(near, far);
            enter = std::max(enter, near);
            leave = std::min(leave, far);
            if (enter > leave)
                return false;
        }
        return true;
    }
};

// False: undecided, walk the tree instead (`result` is untouched then). Only the objects in the groups of
// the ray's mask are looked at: the filter turns every other one away.
bool FlatClosestRay(BulletWorld& world, const btVector3& from, const btVector3& to, ClosestRay& result)
{
    if (world.dynamics->getNumCollisionObjects() > kFlatRayObjects)
        return false;
    const SegmentSlabs segment(from, to);
    std::optional<btCollisionWorld::LocalRayResult> nearest;
    bool tied = false;
    for (const btCollisionObject* object : world.ObjectsInGroups(result.filter.mask))
    {
        // The bounds first: they are on the proxy, and most objects end there without their own lines
        // being read.
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!segment.Meets(proxy->m_aabbMin, proxy->m_aabbMax) || !result.filter.AcceptsProxy(proxy))
            continue;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return false;
        std::optional<btCollisionWorld::LocalRayResult> hit;
        if (!RayIntoBox(*object, *static_cast<const btBoxShape*>(shape), from, to, hit))
            return false;
        if (!hit || !(hit->m_hitFraction < result.m_closestHitFraction) ||
            !result.filter.AcceptsPart(object, PartOf(hit->m_localShapeInfo)))
            continue;
        if (nearest && hit->m_hitFraction == nearest->m_hitFraction)
            tied = true;
        else if (!nearest || hit->m_hitFraction < nearest->m_hitFraction)
        {
            nearest = hit;
            tied = false;
        }
    }
    if (tied)
        return false;
    if (nearest)
        result.addSingleResult(*nearest, true);
    return true;
}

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
        if (Collider* collider = filter.registry->ColliderAt(object, part))
            found.push_back(collider);
        return 0;
    }
};
} // namespace

// ---- Queries ----

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers)
{
    const std::optional<CastSegment> segment = SegmentOf(origin, direction, maxDistance);
    if (!segment)
        return std::nullopt;
    if (!_state->PrepareQuery(layerMask))
        return std::nullopt;
    ClosestRay callback(segment->from, segment->to, FilterFor(*this, *_state, layerMask, triggers));
    if (!FlatClosestRay(*_state, segment->from, segment->to, callback))
    {
        ClosestRayWalk walk(segment->from, segment->to, callback);
        _state->dynamics->getBroadphase()->rayTest(segment->from, segment->to, walk);
    }
    return callback.Hit(segment->distance);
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
    const std::optional<CastSegment> segment = SegmentOf(origin, direction, maxDistance);
    if (!segment)
        return result;
    if (!_state->PrepareQuery(layerMask))
        return result;
    const BodyRegistry& registry = _state->registry;
    AllRay callback(FilterFor(*this, *_state, layerMask, triggers));
    _state->dynamics->rayTest(segment->from, segment->to, callback);

    struct Ordered
    {
        btScalar fraction;
        std::uint64_t order;
        const AllRay::Hit* hit;
        Collider* collider;
    };
    std::vector<Ordered> ordered;
    for (const AllRay::Hit& hit : callback.hits)
        if (const ColliderSlot* slot = registry.ColliderSlotAt(hit.object, hit.part))
            ordered.push_back(Ordered{hit.fraction, slot->order, &hit, slot->collider});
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
        point.setInterpolate3(segment->from, segment->to, o.fraction);
        result.push_back(MakeHit(registry, o.hit->object, o.hit->part, point, o.hit->normal,
                                 o.fraction * segment->distance));
    }
    return result;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   std::uint32_t layerMask, QueryTriggers triggers)
{
    const std::optional<CastSegment> segment = SegmentOf(origin, direction, maxDistance);
    if (!segment || radius < 0.0f)
        return std::nullopt;
    if (!_state->PrepareQuery(layerMask))
        return std::nullopt;
    btSphereShape sphere(radius);
    ClosestSweep callback(segment->from, segment->to, FilterFor(*this, *_state, layerMask, triggers));
    _state->dynamics->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), segment->from),
                                      btTransform(btQuaternion::getIdentity(), segment->to), callback, 0.0f);
    return callback.Hit(segment->distance);
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                       std::uint32_t layerMask, QueryTriggers triggers)
{
    std::vector<Ref<Collider>> result;
    if (!(radius >= 0.0f))
        return result;
    if (!_state->PrepareQuery(layerMask))
        return result;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps callback(FilterFor(*this, *_state, layerMask, triggers), &probe);
    _state->dynamics->contactTest(&probe, callback);

    const BodyRegistry& registry = _state->registry;
    std::vector<Collider*>& found = callback.found;
    std::erase_if(found, [](const Collider* c) { return !c->IsRegistered(); });
    std::sort(found.begin(), found.end(),
              [&](const Collider* a, const Collider* b)
              { return registry.SlotOfCollider(*a)->order < registry.SlotOfCollider(*b)->order; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (Collider* collider : found)
        result.emplace_back(collider);
    return result;
}
} // namespace tether
