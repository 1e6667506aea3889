#pragma once
// The mesh pass: the frame's mesh batches, each one instanced draw of a built-in mesh with the lit mesh
// shader, all instances in one upload. The caller sets the depth test and face culling.

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlMeshShader.h"

#include <glm/vec2.hpp>

#include <array>

namespace tether
{
class DrawList;

class GlMeshPass
{
public:
    // The built-in meshes and the instance buffer.
    void Init();

    void Draw(const DrawList& frame, GlMeshShader& shader, glm::vec2 viewportRows,
              Renderer::FrameStats& stats);

private:
    std::array<GlMesh, 5> _meshes; // by MeshShape
    GlBuffer _instances;           // MeshInstance, per instance
};
} // namespace tether
