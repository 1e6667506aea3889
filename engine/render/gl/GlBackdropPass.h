#pragma once
// The backdrop pass: the sky's vertical gradient as one full-screen triangle on the far plane, drawn after
// the opaque meshes so it fills only what they left uncovered.

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlObjects.h"

#include <string>

namespace tether
{
class DrawList;

class GlBackdropPass
{
public:
    // False with a one-line reason.
    bool Init(std::string& error);

    void Draw(const DrawList& frame, Renderer::FrameStats& stats);

private:
    GlProgram _program;
    GlVertexArray _emptyVao; // the triangle's corners come from gl_VertexID
};
} // namespace tether
