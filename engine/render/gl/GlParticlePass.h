#pragma once
// The particle pass: every visible particle as a camera-facing quad, instanced in one draw, blended over
// the scene (premultiplied) and depth-tested against it without writing depth.

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlObjects.h"

#include <string>

namespace tether
{
class DrawList;

class GlParticlePass
{
public:
    // False with a one-line reason.
    bool Init(std::string& error);

    void Draw(const DrawList& frame, Renderer::FrameStats& stats);

private:
    GlProgram _program;
    GlVertexArray _vao;
    GlBuffer _instances; // ParticleInstance, per instance
};
} // namespace tether
