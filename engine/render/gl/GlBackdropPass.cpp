// The backdrop pass: the sky gradient behind everything drawn so far.
#include "engine/render/gl/GlBackdropPass.h"

#include "engine/render/DrawList.h"
#include "engine/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

namespace tether
{
bool GlBackdropPass::Init(std::string& error)
{
    _program = BuildProgram(GetShaderText(ShaderId::Backdrop), false, error);
    if (!_program)
        return false;
    // The core profile refuses to draw without a bound vertex array, even when no attributes are
    // read.
    _emptyVao = GlVertexArray::Create();
    return true;
}

void GlBackdropPass::Draw(const DrawList& frame, Renderer::FrameStats& stats)
{
    glEnable(GL_DEPTH_TEST);
    // The triangle's depth equals the cleared far value, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(_program.Id());
    glUniform3fv(_program.Uniform("uTop"), 1, glm::value_ptr(frame.SkyTop));
    glUniform3fv(_program.Uniform("uBottom"), 1, glm::value_ptr(frame.SkyBottom));
    glBindVertexArray(_emptyVao.Id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.DrawCalls;
    // The depth mask also governs glClear, so leaving it off would stop later depth clears.
    glDepthMask(GL_TRUE);
}
} // namespace tether
