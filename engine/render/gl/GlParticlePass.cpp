// The particle pass: the frame's particles, one instanced draw of camera-facing quads.
#include "engine/render/gl/GlParticlePass.h"

#include "engine/render/DrawList.h"
#include "engine/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace tether
{
// The vertex array keeps the buffer and layout of these attributes, so Draw only has to refill the
// buffer and bind the array. The offsets follow ParticleInstance, which is also what Draw uploads.
bool GlParticlePass::Init(std::string& error)
{
    _program = BuildProgram(GetShaderText(ShaderId::Particles), false, error);
    if (!_program)
        return false;
    _vao = GlVertexArray::Create();
    _instances = GlBuffer::Create();
    glBindVertexArray(_vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, _instances.Id());
    InstanceAttribute(0, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, CenterSize));
    InstanceAttribute(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, Color));
    InstanceAttribute(2, 2, sizeof(ParticleInstance), offsetof(ParticleInstance, RotationLook));
    return true;
}

void GlParticlePass::Draw(const DrawList& frame, Renderer::FrameStats& stats)
{
    // With no particles the GL state and the statistics are left untouched.
    if (frame.Particles.empty())
        return;
    UploadStream(_instances, frame.Particles.data(), frame.Particles.size() * sizeof(ParticleInstance));
    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the scene's depth but do not write their own, so one quad
    // cannot hide another that is drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_program.Id());
    glUniformMatrix4fv(_program.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(frame.ViewProjection));
    // The camera's right and up axes let the shader spread each centre into a quad facing the
    // camera.
    glUniform3fv(_program.Uniform("uCameraRight"), 1, glm::value_ptr(frame.EyeRight));
    glUniform3fv(_program.Uniform("uCameraUp"), 1, glm::value_ptr(frame.EyeUp));
    glBindVertexArray(_vao.Id());
    // Four strip vertices make one quad, repeated once per particle.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame.Particles.size()));
    ++stats.DrawCalls;
    stats.Particles = static_cast<int>(frame.Particles.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
} // namespace tether
