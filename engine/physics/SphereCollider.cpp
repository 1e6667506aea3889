/*
 * Describes a sphere's fields, builds its Bullet shape and finds the nearest surface point, all
 * from the same scaled radius.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace tether
{
void SphereCollider::Describe(Fields<SphereCollider>& fields)
{
    fields.Inherit<Collider>();
    fields.Add("Radius", &SphereCollider::Radius);
    fields.Add("Center", &SphereCollider::Center);
}

float SphereCollider::ScaledRadius(const glm::vec3& scale) const
{
    // The largest axis counts, since the shape stays round: radius 0.5 at scale (1, -3, 2) gives
    // 1.5.
    const glm::vec3 s = glm::abs(scale);
    return std::abs(Radius) * std::max({s.x, s.y, s.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const
{
    return std::make_unique<btSphereShape>(ScaledRadius(scale));
}

std::optional<glm::vec3> SphereCollider::ClosestPointInShape(const glm::vec3& pointShape,
                                                             const glm::vec3& scale) const
{
    const float radius = ScaledRadius(scale);
    const float length = glm::length(pointShape);
    // Also keeps a zero length out of the division below, as the radius is not negative.
    if (length <= radius)
        return std::nullopt;
    return pointShape * (radius / length);
}
} // namespace tether
