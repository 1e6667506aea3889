#pragma once
// A capsule around Center: Height is the full length including both caps, along the local axis named by
// Direction (0 = x, 1 = y, 2 = z). A Height below 2 * Radius gives a sphere.

#include "engine/physics/Collider.h"

namespace tether
{
class CapsuleCollider final : public Collider
{
    TETHER_COMPONENT(CapsuleCollider)

public:
    float Radius = 0.5f;    // before scale
    float Height = 2.0f;    // before scale, caps included
    int Direction = 1;      // 0 = x, 1 = y, 2 = z
    glm::vec3 Center{0.0f}; // local frame

    static void Describe(Fields<CapsuleCollider>& fields);

    glm::vec3 ShapeCenter() const override { return Center; }
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    std::optional<glm::vec3> ClosestPointInShape(const glm::vec3& pointShape,
                                                 const glm::vec3& scale) const override;

    // Radius and half the length of the axis segment between the caps' centres, scaled.
    void ScaledDimensions(const glm::vec3& scale, float& radius, float& halfSegment) const;
};
} // namespace tether
