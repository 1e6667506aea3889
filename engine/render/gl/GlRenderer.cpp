// The GL backend's frame.
//
// [Setup]     Init, targets (scene FBO, resolve FBO)
// [Frame]     OnRender: gather, clear, then the passes
// [Present]   letterbox and copy to the window; spare time after the swap; pixel read-back for screenshots
#include "engine/render/gl/GlRenderer.h"

#include "engine/assets/Resources.h"
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace tether
{
// ---- [Setup] ----

GlRenderer::GlRenderer(World& world, int msaaSamples) : Renderer(world), _msaa(msaaSamples) {}

bool GlRenderer::Init(std::string& error)
{
    if (_msaa < 0)
    {
        const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool software = name.find("llvmpipe") != std::string::npos ||
                              name.find("softpipe") != std::string::npos ||
                              name.find("Software") != std::string::npos;
        _msaa = software ? 0 : 4;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    _msaa = std::min(_msaa, static_cast<int>(maxSamples));

    if (!_backdrop.Init(error) || !_particles.Init(error) ||
        !_overlay.Init(Resources::Root(_world) / "fonts", error) || !_meshShader.Init(error))
        return false;
    _meshes.Init();
    _ropes.Init();
    glBindVertexArray(0);

    if (const GLenum status = glGetError(); status != GL_NO_ERROR)
    {
        error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::SetTarget(glm::ivec2 drawableSize, glm::ivec2 viewportOrigin, glm::ivec2 viewportSize)
{
    _drawableSize = drawableSize;
    _viewportOrigin = viewportOrigin;
    _viewportSize = viewportSize;
}

void GlRenderer::ReleaseTargets()
{
    _resolveFbo.Reset();
    _resolveColor.Reset();
    _sceneFbo.Reset();
    _sceneColor.Reset();
    _sceneDepth.Reset();
    _targetSize = glm::ivec2(0);
}

void GlRenderer::EnsureTargets()
{
    if (_targetSize == _viewportSize && (_sceneFbo || _msaa == 0))
        return;
    ReleaseTargets();
    _targetSize = _viewportSize;
    if (_msaa == 0)
        return; // drawn straight into the window's viewport

    const GLsizei w = _targetSize.x, h = _targetSize.y;

    _sceneColor = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor.Id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _msaa, GL_RGBA8, w, h);
    _sceneDepth = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth.Id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _msaa, GL_DEPTH24_STENCIL8, w, h);
    _sceneFbo = GlFramebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo.Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor.Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth.Id());

    // A multisampled image resolves only into a rectangle at the same place, so it goes through a plain
    // target of the same size before it is placed in the letterboxed window.
    _resolveColor = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor.Id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    _resolveFbo = GlFramebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo.Id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor.Id());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- [Frame] ----

void GlRenderer::BeginTarget()
{
    if (_sceneFbo)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo.Id());
        glViewport(0, 0, _targetSize.x, _targetSize.y);
    }
    else
    {
        // Straight into the window: bars first, then the viewport, scissored so nothing spills over.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (_viewportSize != _drawableSize)
        {
            glClearColor(_frame.BarColor.r, _frame.BarColor.g, _frame.BarColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glViewport(_viewportOrigin.x, _viewportOrigin.y, _targetSize.x, _targetSize.y);
        glScissor(_viewportOrigin.x, _viewportOrigin.y, _targetSize.x, _targetSize.y);
        glEnable(GL_SCISSOR_TEST);
    }
    const glm::vec4& background = _frame.Background;
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClearDepth(1.0);
    // The backdrop fills every pixel the meshes leave at the far plane, so with one the colour is not
    // cleared first.
    glClear(_frame.HasBackdrop ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

glm::vec2 GlRenderer::ViewportRows() const
{
    // gl_FragCoord counts window rows when drawing straight into the window.
    return glm::vec2(_sceneFbo ? 0.0f : static_cast<float>(_viewportOrigin.y),
                     static_cast<float>(_targetSize.y));
}

void GlRenderer::OnRender()
{
    const auto started = std::chrono::steady_clock::now();
    _stats = FrameStats{};
    if (_viewportSize.x <= 0 || _viewportSize.y <= 0)
        return;
    _frame.Gather(_world);
    _stats.Culled = _frame.Culled;

    EnsureTargets();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    BeginTarget();

    if (_frame.HasCamera)
    {
        // Opaque surfaces first, culling their back faces.
        glFrontFace(_frame.FrontFaceClockwise ? GL_CW : GL_CCW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        const glm::vec2 viewportRows = ViewportRows();
        _meshes.Draw(_frame, _meshShader, viewportRows, _stats);
        _ropes.Draw(_frame, _meshShader, viewportRows, _stats);
        if (const std::string error = _meshShader.TakeError(); !error.empty())
            _world.GetLog().Error("{}", error); // its surfaces go undrawn
        glDisable(GL_CULL_FACE);
        if (_frame.HasBackdrop)
            _backdrop.Draw(_frame, _stats);
        _particles.Draw(_frame, _stats);
    }
    else if (_frame.HasBackdrop)
        _backdrop.Draw(_frame, _stats);
    DrawOverlays(_overlay.Begin(glm::vec2(_targetSize)));
    _overlay.Draw(glm::vec2(_targetSize), _stats);
    if (const std::string error = _overlay.TakeError(); !error.empty())
        _world.GetLog().Error("{}", error);

    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    if (++_framesRendered >= 2)
        _overlay.BakeGlyphsAhead(); // from the second frame on: the first is the start-up's
    _frameDrawn = true;
    _lastRenderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// ---- [Present] ----

void GlRenderer::Present()
{
    if (!_sceneFbo)
        return; // the frame is already in the window
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, _drawableSize.x, _drawableSize.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(_frame.BarColor.r, _frame.BarColor.g, _frame.BarColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!_frameDrawn)
        return;
    const GLint w = _targetSize.x, h = _targetSize.y;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo.Id());
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const glm::ivec2 o = _viewportOrigin;
    glBlitFramebuffer(0, 0, w, h, o.x, o.y, o.x + w, o.y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::UseSpareTime()
{
    if (_framesRendered < 2 || !_frame.HasCamera)
        return;
    glFlush(); // the rasteriser starts on the frame while the driver compiles
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo ? _sceneFbo.Id() : 0);
    _meshes.Prepare(_frame, _meshShader, ViewportRows());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const std::string error = _meshShader.TakeError(); !error.empty())
        _world.GetLog().Error("{}", error);
}

std::vector<std::uint8_t> GlRenderer::ReadWindowPixels(int& width, int& height) const
{
    width = std::max(_drawableSize.x, 0);
    height = std::max(_drawableSize.y, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255; // the window may have no alpha channel; the picture is opaque
    return pixels;
}
} // namespace tether
