#pragma once
// The built-in meshes and the rope tube as plain vertex lists, built without GL (the GL passes upload
// them). Triangles wind counter-clockwise about their outward normal in right-handed terms
// (cross(b - a, c - a) points out); the renderer sets the front face for the left-handed world.

#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace tether
{
struct MeshVertex
{
    glm::vec3 Position;
    glm::vec3 Normal;
};

struct MeshData
{
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices; // triangles
};

// The unit-sized mesh of a shape (sizes in MeshRenderer.h).
MeshData BuildMesh(MeshShape shape);

// Appends a round tube of radius along line (already smoothed), with sides vertices per ring. The ends
// are left open: they sit inside the balls the rope ties.
void AppendTube(const std::vector<glm::vec3>& line, float radius, int sides, MeshData& out);
} // namespace tether
