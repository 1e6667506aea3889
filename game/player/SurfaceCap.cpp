#include "game/player/SurfaceCap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tether
{
namespace
{
// The box's world bounds as the physics builds its shape (BoxCollider::CreateShape, placed at the
// Transform's position plus the scaled Center), for a Transform without rotation.
void WorldBounds(const BoxCollider& box, glm::vec3& low, glm::vec3& high)
{
    const Transform& t = box.GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const glm::vec3 half = glm::max(glm::abs(box.Size * scale) * 0.5f, glm::vec3(1e-4f));
    const glm::vec3 centre = t.Position() + box.Center * scale;
    low = centre - half;
    high = centre + half;
}
} // namespace

void SurfaceCap::Keep(const glm::vec3& origin, const std::optional<RaycastHit>& hit)
{
    _box = nullptr;
    if (!hit || hit->Rigidbody)
        return;
    auto* box = dynamic_cast<BoxCollider*>(hit->Collider.Get());
    if (!box || box->IsTrigger || box->AttachedRigidbody())
        return;
    const Transform& t = box->GetTransform();
    if (t.Rotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        return;
    glm::vec3 low, high;
    WorldBounds(*box, low, high);
    // The hit must lie on the front face this model of the box gives, seen from in front of it.
    const glm::vec3& p = hit->Point;
    if (!(origin.z < low.z) || glm::abs(p.z - low.z) > kSlack || p.x < low.x - kSlack ||
        p.x > high.x + kSlack || p.y < low.y - kSlack || p.y > high.y + kSlack)
        return;
    _box = box;
    _stamp = t.ChainStamp();
    _layer = box->GetGameObject().GetLayer();
    _size = box->Size;
    _center = box->Center;
    _low = low;
    _high = high;
}

bool SurfaceCap::Bounds(const glm::vec3& origin, float length, std::uint32_t layerMask, float depth) const
{
    // The ray must cross the front face inside its edges, from in front of it and within its length; the
    // face must be shallower than the depth by more than a hit point's error.
    if (!(_low.z + kSlack <= depth) || !(origin.z <= _low.z - kSlack) ||
        !(_low.z - origin.z <= length - kSlack) ||
        !(origin.x >= _low.x + kSlack && origin.x <= _high.x - kSlack) ||
        !(origin.y >= _low.y + kSlack && origin.y <= _high.y - kSlack))
        return false;
    // And the box must be the one kept: still in the physics world, on the same layer (one the probe
    // sees), not a trigger, the same size, not moved.
    const BoxCollider* box = _box.Get();
    if (!box || !box->IsRegistered() || !box->IsActiveAndEnabled() || box->IsTrigger)
        return false;
    const int layer = box->GetGameObject().GetLayer();
    if (layer != _layer || layer < 0 || layer > 31 || !((layerMask >> layer) & 1u))
        return false;
    return box->Size == _size && box->Center == _center && box->GetTransform().ChainStamp() == _stamp;
}
} // namespace tether
