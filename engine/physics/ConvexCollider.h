#pragma once
// The convex hull of Points (local frame). Needs at least one point; four or more span a solid.

#include "engine/physics/Collider.h"

#include <vector>

namespace tether
{
class ConvexCollider final : public Collider
{
    TETHER_COMPONENT(ConvexCollider)

public:
    std::vector<glm::vec3> Points; // local frame, before scale

    static void Describe(Fields<ConvexCollider>& fields);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    std::optional<glm::vec3> ClosestPointInShape(const glm::vec3& pointShape,
                                                 const glm::vec3& scale) const override;
};
} // namespace tether
