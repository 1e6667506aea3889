#pragma once
// The base of the collider shapes. A collider belongs to the nearest Rigidbody on its object or above it
// and is then part of that body's shape; without one it is static. A trigger takes part in no contact:
// it reports OnTriggerEnter/Stay/Exit on the components of both objects instead.
//
// Layers: a static collider or a trigger collides by its own object's layer; colliders that make up a
// body collide by the body's layer, while queries test each collider's own layer. A collider reads its
// layer and shape fields when it is enabled (disable and enable it to apply a change); the object's
// scale is applied, and a static collider follows later changes of its scale too.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class btCollisionShape;

namespace tether
{
class Rigidbody;

class Collider : public Component
{
public:
    static constexpr std::string_view kTypeName = "Collider";

    bool IsTrigger = false;
    float Friction = 0.6f;   // Coulomb coefficient; a contact uses the product of both sides'
    float Bounciness = 0.0f; // restitution 0..1; a contact uses the product of both sides'

    static void Describe(Fields<Collider>& fields);

    // The tag of this collider's object.
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    // The body this collider is part of (or moves with, for a trigger); nullptr when static.
    Rigidbody* AttachedRigidbody() const;
    // The point of this collider nearest to pointWorld; pointWorld itself when it is inside.
    glm::vec3 ClosestPoint(const glm::vec3& pointWorld) const;

    // ---- Internal (engine/physics) ----
    // Shape centre in the object's local frame (before scale).
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.0f); }
    // The Bullet shape with `scale` (the object's lossy scale) applied, centred on its own origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    // ClosestPoint in the shape's frame (origin at the scaled centre, unrotated); nullopt when the point is
    // inside the shape.
    virtual std::optional<glm::vec3> ClosestPointInShape(const glm::vec3& pointShape,
                                                         const glm::vec3& scale) const = 0;
    bool IsRegistered() const { return _slot >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct BodyRegistry;
    int _slot = -1; // index of this collider in the PhysicsWorld while registered
};
} // namespace tether
