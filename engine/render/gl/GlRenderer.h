#pragma once
// The OpenGL 3.3 backend of Renderer, installed by the windowed run. Each frame (World frame step 7) it
// gathers the scene's draw lists (DrawList, no GL) and runs its passes over them into a target the size of
// the game viewport:
//   1. meshes, instanced per built-in mesh, lit by the directional light with soft ambient and soft
//      shadows of the sphere casters, then rope tubes (GlMeshPass, GlRopePass),
//   2. the backdrop gradient where they left the sky uncovered (or the camera's background colour),
//   3. particles, 4. the 2D overlays (UI).
// Without multisampling it draws straight into the window's letterboxed viewport (a software rasteriser
// cannot afford a copy of the frame); with it, into a multisampled target that Present() resolves into
// the viewport. Drawing never changes the scene.
//
// The GL context must be current while a GlRenderer exists (construction to destruction).

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlBackdropPass.h"
#include "engine/render/gl/GlMeshPass.h"
#include "engine/render/gl/GlMeshShader.h"
#include "engine/render/gl/GlObjects.h"
#include "engine/render/gl/GlOverlayPass.h"
#include "engine/render/gl/GlParticlePass.h"
#include "engine/render/gl/GlRopePass.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tether
{
class GlRenderer final : public Renderer
{
public:
    // msaaSamples: anti-aliasing samples of the scene target (0: none; below 0: 4 on a GPU, none on a
    // software rasteriser, where they would cost more than the rest of the frame).
    GlRenderer(World& world, int msaaSamples);

    // Shaders, buffers and fonts (from the assets root's fonts/ folder). False with a one-line reason.
    bool Init(std::string& error);

    bool Draws() const override { return true; }

    // The window's drawable size and the game viewport inside it, in drawable pixels from the bottom left.
    void SetTarget(glm::ivec2 drawableSize, glm::ivec2 viewportOrigin, glm::ivec2 viewportSize);

    void OnRender() override;
    // Puts the frame drawn by OnRender into the window's back buffer (bars around the viewport).
    void Present();
    // Work for later frames done while the rasteriser draws this one: call once the frame is handed to
    // the driver (after the swap, before waiting for it). From the second frame on (the first is the
    // start-up's), it flushes and has the driver compile one mesh shader variant that no frame has drawn
    // yet for a surface the scene holds (GlMeshPass::Prepare), so the frame that first shows it does not
    // stall on it. Draws nothing.
    void UseSpareTime();
    // The window's back buffer after Present and before the swap, RGBA rows from the bottom up.
    std::vector<std::uint8_t> ReadWindowPixels(int& width, int& height) const;

    // Seconds spent in the last OnRender (CPU side: scene reading and GL command submission).
    double LastRenderSeconds() const { return _lastRenderSeconds; }

private:
    void EnsureTargets();
    void ReleaseTargets();
    void BeginTarget();
    glm::vec2 ViewportRows() const; // the mesh shader's first window row of the viewport, and its rows

    int _msaa = 0;
    GlBackdropPass _backdrop;
    GlMeshShader _meshShader;
    GlMeshPass _meshes;
    GlRopePass _ropes;
    GlParticlePass _particles;
    GlOverlayPass _overlay;
    DrawList _frame;

    glm::ivec2 _drawableSize{0};
    glm::ivec2 _viewportOrigin{0};
    glm::ivec2 _viewportSize{0};
    glm::ivec2 _targetSize{0};
    // Only with multisampling: the scene target, and the plain one it resolves into.
    GlRenderbuffer _sceneColor, _sceneDepth;
    GlFramebuffer _sceneFbo;
    GlRenderbuffer _resolveColor;
    GlFramebuffer _resolveFbo;

    double _lastRenderSeconds = 0.0;
    bool _frameDrawn = false;
    int _framesRendered = 0; // OnRender calls that drew (a viewport)
};
} // namespace tether
