/*
 * Wraps a point cloud in a Bullet convex hull, for collision and for nearest-point queries. Both
 * build their own hull through MakeHull and differ in the margin they set, so a query costs a hull
 * build on every call.
 */
#include "engine/physics/ConvexCollider.h"

#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace tether
{
namespace
{
constexpr float kHullMargin = 0.01f; // Bullet grows hulls by their margin; keep it small

std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<glm::vec3>& points, const glm::vec3& scale)
{
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which would otherwise run per point;
    // recalcLocalAabb then has to follow before the hull is used.
    for (const glm::vec3& point : points)
        hull->addPoint(ToBt(point * scale), false);
    hull->recalcLocalAabb();
    return hull;
}
} // namespace

void ConvexCollider::Describe(Fields<ConvexCollider>& fields)
{
    fields.Inherit<Collider>();
    fields.Add("Points", &ConvexCollider::Points);
}

std::unique_ptr<btCollisionShape> ConvexCollider::CreateShape(const glm::vec3& scale) const
{
    // Without points there is no shape, so callers must be ready for null.
    if (Points.empty())
        return nullptr;
    std::unique_ptr<btConvexHullShape> hull = MakeHull(Points, scale);
    hull->setMargin(kHullMargin);
    return hull;
}

std::optional<glm::vec3> ConvexCollider::ClosestPointInShape(const glm::vec3& pointShape,
                                                             const glm::vec3& scale) const
{
    if (Points.empty())
        return std::nullopt;
    std::unique_ptr<btConvexHullShape> hull = MakeHull(Points, scale);
    // With no margin the answer lies on the hull itself, not 0.01 outside it.
    hull->setMargin(0.0f);
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    // The query point is a sphere of radius 0. No penetration solver is given, as the depth of an
    // inside point is not needed.
    btGjkPairDetector gjk(hull.get(), &point, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(pointShape));
    btPointCollector result;
    // For a hull face at x = 1 and a probe at x = 3, the distance is 2 and the normal on the probe
    // (-1, 0, 0), giving 3 - 2 = 1.
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult || result.m_distance <= 0.0f)
        return std::nullopt; // inside (or touching)
    // The collector holds the point on the probe and the normal from the hull toward it.
    return ToGlm(result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance);
}
} // namespace tether
