#pragma once
// The mesh pass: the frame's mesh batches, each one instanced draw of a built-in mesh with the lit mesh
// shader, all instances in one upload. The caller sets the depth test and face culling.

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlMeshShader.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>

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

    // Draws one triangle with the next variant no frame has used (GlMeshShader::NextUnused), in the
    // pass's state but scissored to nothing, so that the driver compiles it now; nothing when there is
    // none left. After Draw, with the frame's target bound; it changes the depth, blend and scissor state.
    void Prepare(const DrawList& frame, GlMeshShader& shader, glm::vec2 viewportRows);

private:
    void PointInstances(std::size_t first) const; // the instance attributes at MeshInstances[first]

    std::array<GlMesh, 5> _meshes; // by MeshShape
    GlBuffer _instances;           // MeshInstance, per instance
};
} // namespace tether
