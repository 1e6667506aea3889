#pragma once
// A sphere of Radius around Center (local frame). With a non-uniform scale the largest axis scales it.

#include "engine/physics/Collider.h"

namespace tether
{
class SphereCollider final : public Collider
{
    TETHER_COMPONENT(SphereCollider)

public:
    float Radius = 0.5f;    // world units before scale
    glm::vec3 Center{0.0f}; // local frame

    static void Describe(Fields<SphereCollider>& fields);

    glm::vec3 ShapeCenter() const override { return Center; }
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    std::optional<glm::vec3> ClosestPointInShape(const glm::vec3& pointShape,
                                                 const glm::vec3& scale) const override;
    float ScaledRadius(const glm::vec3& scale) const;
};
} // namespace tether
