#pragma once
// Draws one of the built-in meshes at its object's Transform, in its own Material.
//
// Mesh sizes in local units (scale the Transform to size them):
//   Sphere    diameter 1
//   Box       1 x 1 x 1
//   Capsule   diameter 1, height 2 along local Y (hemispherical ends)
//   Cylinder  diameter 1, height 2 along local Y
//   Quad      1 x 1 in the local XY plane, facing -Z (toward the viewer)
// The renderer draws while its object is active and the component is enabled.

#include "engine/render/Material.h"

#include <cstdint>

namespace tether
{
TETHER_ENUM(MeshShape, std::int32_t, Sphere, Box, Capsule, Cylinder, Quad)

class MeshRenderer final : public MaterialRenderer
{
    TETHER_COMPONENT(MeshRenderer)

public:
    MeshShape Mesh = MeshShape::Box;

    static void Describe(Fields<MeshRenderer>& fields);
};
} // namespace tether
