#pragma once
// What a ray or sphere cast found. A default record is the "nothing hit" record: no collider, no body,
// point (0, 0, 0).

#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace tether
{
class Collider;
class Rigidbody;

struct RaycastHit
{
    glm::vec3 Point{0.0f};  // world space: where the ray (or the swept sphere's surface) touched
    glm::vec3 Normal{0.0f}; // world space, unit, facing back along the cast
    float Distance = 0.0f;  // world units from the cast's origin (for a sphere cast: its centre's travel)
    Ref<tether::Collider> Collider;
    Ref<tether::Rigidbody> Rigidbody; // the body the collider belongs to; empty for a static collider
};

// Whether a query hits trigger colliders.
enum class QueryTriggers
{
    UseGlobal, // as PhysicsWorld::QueriesHitTriggers says (true unless changed)
    Ignore,
    Collide
};
} // namespace tether
