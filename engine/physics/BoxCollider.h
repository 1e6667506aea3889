#pragma once
// A box of Size (full edge lengths) around Center, aligned with the object's axes.

#include "engine/physics/Collider.h"

namespace tether
{
class BoxCollider final : public Collider
{
    TETHER_COMPONENT(BoxCollider)

public:
    glm::vec3 Size{1.0f};   // edge lengths before scale
    glm::vec3 Center{0.0f}; // local frame

    static void Describe(Fields<BoxCollider>& fields);

    glm::vec3 ShapeCenter() const override { return Center; }
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    std::optional<glm::vec3> ClosestPointInShape(const glm::vec3& pointShape,
                                                 const glm::vec3& scale) const override;
};
} // namespace tether
