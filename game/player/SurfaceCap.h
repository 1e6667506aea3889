#pragma once
// A bound on the rig's flight probe: the ray from a flying ball straight back (+z) to the surface it is
// kept in front of. All a flight asks of the probe is whether the ball is more than a unit in front of
// that surface, and a probe mostly meets the same big flat box step after step (the touch plane). While
// such a box stands unchanged behind the ball, any probe whose ray crosses its front face meets a surface
// no deeper than that face (the box, or something nearer), so a face within a unit of the ball answers
// "not in front" without the ray.
//
// Keep() takes the box from a probe's hit when it can bound later probes: a static BoxCollider aligned with
// the world axes, not a trigger, whose front face the hit lies on. Bounds() says whether the kept box, as it
// is now and still as it was kept, proves a probe's surface shallower than a depth.
//
// Queries see a static collider moved by code from the next physics step on. Ask Bounds() only in a later
// physics step than the Keep() it relies on: by then the queries see the box as its Transform places it.

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>

namespace tether
{
class BoxCollider;

class SurfaceCap final
{
public:
    // World units: the precision a bound keeps from a hit point and from the box's edges.
    static constexpr float kSlack = 1e-4f;

    // Keeps the box the probe from `origin` met, or forgets the one kept when this hit cannot bound.
    void Keep(const glm::vec3& origin, const std::optional<RaycastHit>& hit);
    void Forget() { _box = nullptr; }

    // Whether a probe from `origin` straight back (+z), `length` long, against `layerMask` (hitting
    // triggers or not), must meet a surface at a world z below depth - kSlack.
    bool Bounds(const glm::vec3& origin, float length, std::uint32_t layerMask, float depth) const;

private:
    Ref<BoxCollider> _box;
    std::uint64_t _stamp = 0; // its Transform's chain stamp when kept
    int _layer = 0;
    glm::vec3 _size{0.0f}, _center{0.0f};
    glm::vec3 _low{0.0f}, _high{0.0f}; // its world bounds
};
} // namespace tether
