/*
 * Turns a radius, a full height and an axis into a Bullet capsule, or a sphere when no straight
 * part is left. Shape creation and the nearest-point test both take their measures from
 * ScaledDimensions, so they agree on the size under any scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace tether
{
void CapsuleCollider::Describe(Fields<CapsuleCollider>& fields)
{
    fields.Inherit<Collider>();
    fields.Add("Radius", &CapsuleCollider::Radius);
    fields.Add("Height", &CapsuleCollider::Height);
    fields.Add("Direction", &CapsuleCollider::Direction);
    fields.Add("Center", &CapsuleCollider::Center);
}

void CapsuleCollider::ScaledDimensions(const glm::vec3& scale, float& radius, float& halfSegment) const
{
    // An out-of-range Direction becomes the nearest axis and never a bad index; the switch and the
    // nearest-point test clamp alike.
    const int axis = std::clamp(Direction, 0, 2);
    const glm::vec3 s = glm::abs(scale);
    // Bullet's caps stay round, so the larger crosswise scale wins. Radius 0.5 and Height 2 along
    // y at scale (1, 3, 2) give radius 1 and half segment 3 - 1 = 2.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    radius = std::abs(Radius) * across;
    halfSegment = std::max(0.0f, std::abs(Height) * s[axis] * 0.5f - radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const
{
    float radius, halfSegment;
    ScaledDimensions(scale, radius, halfSegment);
    if (halfSegment <= 0.0f)
        return std::make_unique<btSphereShape>(radius);
    switch (std::clamp(Direction, 0, 2))
    {
        case 0:
            // Bullet's capsule height runs between the cap centres, hence twice the half segment
            // without the caps.
            return std::make_unique<btCapsuleShapeX>(radius, 2.0f * halfSegment);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, 2.0f * halfSegment);
        default:
            return std::make_unique<btCapsuleShape>(radius, 2.0f * halfSegment);
    }
}

std::optional<glm::vec3> CapsuleCollider::ClosestPointInShape(const glm::vec3& pointShape,
                                                              const glm::vec3& scale) const
{
    float radius, halfSegment;
    ScaledDimensions(scale, radius, halfSegment);
    glm::vec3 axis(0.0f);
    axis[std::clamp(Direction, 0, 2)] = 1.0f;
    const glm::vec3 onSegment = axis * std::clamp(glm::dot(pointShape, axis), -halfSegment, halfSegment);
    const glm::vec3 away = pointShape - onSegment;
    const float length = glm::length(away);
    // Returning here also keeps the division below from meeting a zero length.
    if (length <= radius)
        return std::nullopt;
    return onSegment + away * (radius / length);
}
} // namespace tether
