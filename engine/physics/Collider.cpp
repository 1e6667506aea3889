/*
 * Ties a collider's enabled time to its registration in the PhysicsWorld and answers queries
 * common to the shapes. ClosestPoint does the frame changes and leaves the geometry to the derived
 * class, reading the current transform, so it also works on an unregistered collider.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace tether
{
void Collider::Describe(Fields<Collider>& fields)
{
    fields.Add("IsTrigger", &Collider::IsTrigger);
    fields.Add("Friction", &Collider::Friction);
    fields.Add("Bounciness", &Collider::Bounciness);
}

void Collider::OnEnable()
{
    GetWorld().GetSystem<PhysicsWorld>().State().AddCollider(*this);
}

void Collider::OnDisable()
{
    if (PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>())
        physics->State().RemoveCollider(*this);
}

const std::string& Collider::Tag() const
{
    return GetGameObject().GetTag();
}

bool Collider::CompareTag(std::string_view tag) const
{
    return GetGameObject().CompareTag(tag);
}

Rigidbody* Collider::AttachedRigidbody() const
{
    // A placed collider's recorded answer is final even when it is null, meaning static; only an
    // empty optional falls through to the walk up the parents.
    if (_slot >= 0)
        if (PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>())
            if (const std::optional<Rigidbody*> placed = physics->State().registry.PlacedBody(*this))
                return *placed;
    // Not placed yet: the nearest simulated body on this object or above it.
    for (const GameObject* o = &GetGameObject(); o; o = o->ParentObject())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->IsSimulated())
            return rb;
    return nullptr;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& pointWorld) const
{
    const Transform& t = GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 centre = t.Position() + rotation * (ShapeCenter() * scale);
    // Scale goes in separately because the shape frame is only moved and unrotated. For a unit box
    // centred at x = 5, a point at x = 7 becomes 2, clamps to 0.5 and returns as 5.5.
    const std::optional<glm::vec3> closest =
        ClosestPointInShape(glm::inverse(rotation) * (pointWorld - centre), scale);
    return closest ? centre + rotation * *closest : pointWorld;
}
} // namespace tether
