/*
 * Builds a box's Bullet shape and its nearest-point test from half extents, Size times scale
 * halved; Center plays no part in either.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

#include <algorithm>

namespace tether
{
void BoxCollider::Describe(Fields<BoxCollider>& fields)
{
    fields.Inherit<Collider>();
    fields.Add("Size", &BoxCollider::Size);
    fields.Add("Center", &BoxCollider::Center);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const
{
    // Mirrored scales still give positive extents, and the floor keeps flat boxes from zero
    // thickness: Size 1 at scale -3 gives 1.5, at scale 0 gives 0.0001.
    const glm::vec3 half = glm::max(glm::abs(Size * scale) * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet keeps the margin inside the box; thin walls need a thinner one.
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

std::optional<glm::vec3> BoxCollider::ClosestPointInShape(const glm::vec3& pointShape,
                                                          const glm::vec3& scale) const
{
    const glm::vec3 half = glm::abs(Size * scale) * 0.5f;
    const glm::vec3 clamped = glm::clamp(pointShape, -half, half);
    // Exact comparison is sound because clamp returns in-range coordinates unchanged.
    if (clamped == pointShape)
        return std::nullopt;
    return clamped;
}
} // namespace tether
