#pragma once
// The rope pass: every rope's tube in one upload, one draw each with the lit mesh shader, its material
// held as the shader's constant instance inputs. Drawn after the meshes, with their depth and face state.

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlMeshShader.h"

#include <glm/vec2.hpp>

namespace tether
{
class DrawList;

class GlRopePass
{
public:
    void Init();

    void Draw(const DrawList& frame, GlMeshShader& shader, glm::vec2 viewportRows,
              Renderer::FrameStats& stats);

private:
    GlMesh _tubes; // the frame's RopeMesh
};
} // namespace tether
