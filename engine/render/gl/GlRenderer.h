#pragma once
// The OpenGL 3.3 backend of Renderer, installed by the windowed run. Each frame (World frame step 7) it
// reads the scene and draws it into an offscreen target the size of the game viewport:
//   1. the backdrop gradient (or the main camera's background colour),
//   2. mesh renderers, instanced per built-in mesh, lit by the directional light with soft ambient and
//      soft shadows of the sphere casters,
//   3. rope renderers as tubes, 4. particles, 5. the 2D overlays (UI).
// Without multisampling it draws straight into the window's letterboxed viewport (a software rasteriser
// cannot afford a copy of the frame); with it, into a multisampled target that Present() resolves into
// the viewport. Drawing never changes the scene.
//
// The GL context must be current while a GlRenderer exists (construction to destruction).

#include "engine/render/Canvas2D.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlFont.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace tether
{
class RopeRenderer;

class GlRenderer final : public Renderer
{
public:
    // msaaSamples: anti-aliasing samples of the scene target (0: none; below 0: 4 on a GPU, none on a
    // software rasteriser, where they would cost more than the rest of the frame).
    GlRenderer(World& world, int msaaSamples);
    ~GlRenderer() override;

    // Shaders, buffers and fonts (from the assets root's fonts/ folder). False with a one-line reason.
    bool Init(std::string& error);

    bool Draws() const override { return true; }

    // The window's drawable size and the game viewport inside it, in drawable pixels from the bottom left.
    void SetTarget(glm::ivec2 drawableSize, glm::ivec2 viewportOrigin, glm::ivec2 viewportSize);

    void OnRender() override;
    // Puts the frame drawn by OnRender into the window's back buffer (bars around the viewport).
    void Present();
    // The window's back buffer after Present and before the swap, RGBA rows from the bottom up.
    std::vector<std::uint8_t> ReadWindowPixels(int& width, int& height) const;

    // Seconds spent in the last OnRender (CPU side: scene reading and GL command submission).
    double LastRenderSeconds() const { return _lastRenderSeconds; }

private:
    struct Program
    {
        GLuint id = 0;
        std::vector<std::pair<std::string, GLint>> uniforms;
        GLint Uniform(const char* name);
    };
    struct GpuMesh
    {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct MeshInstance
    {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 patternColor;
        glm::vec4 params; // pattern, repeats per world unit, gloss, 1 for a box
    };
    struct ParticleInstance
    {
        glm::vec4 centerSize;
        glm::vec4 color;
        glm::vec2 rotationLook;
    };
    struct OverlayInstance
    {
        glm::vec4 rect;
        glm::vec4 color;
        glm::vec4 edgeColor;
        glm::vec4 shape;
        glm::vec4 mode;
        glm::vec4 uv;
    };
    struct SceneLight
    {
        glm::vec3 toLight;
        glm::vec3 color;
        glm::vec3 ambient;
        float shadowStrength;
    };

    void EnsureTargets();
    void ReleaseTargets();
    void DrawBackdrop(const glm::vec3& top, const glm::vec3& bottom);
    void DrawMeshes(const glm::mat4& viewProjection, const glm::vec3& eye, const SceneLight& light,
                    const glm::vec3& skyTop, const glm::vec3& skyBottom, const glm::vec3& haze);
    void DrawParticles(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up);
    void DrawOverlay();
    void GatherRopePoints(const RopeRenderer& rope, std::vector<glm::vec3>& out) const;

    // Instances are drawn per (mesh, patterned) bucket, each bucket front to back.
    static constexpr std::size_t kBucketCount = 10;
    static std::size_t BucketOf(MeshShape shape, bool patterned)
    {
        return static_cast<std::size_t>(shape) * 2 + (patterned ? 1 : 0);
    }
    Program& MeshProgram(bool patterned, bool box) { return _mesh[(patterned ? 1 : 0) + (box ? 2 : 0)]; }
    void SetMeshUniforms(Program& program, const glm::mat4& viewProjection, const glm::vec3& eye,
                         const SceneLight& light, const glm::vec3& skyTop, const glm::vec3& skyBottom,
                         const glm::vec3& haze);

    int _msaa = 0;
    Program _backdrop, _particles, _overlay, _glyphs;
    Program _mesh[4]; // plain, patterned, box edges, patterned with box edges
    std::array<GpuMesh, 5> _meshes{};
    GLuint _emptyVao = 0;
    GLuint _meshInstanceVbo = 0;
    GpuMesh _tube;
    GLuint _particleVao = 0, _particleVbo = 0;
    GLuint _overlayVao = 0, _overlayVbo = 0;
    GLuint _atlasTexture = 0;
    FontAtlas _font;

    glm::ivec2 _drawableSize{0};
    glm::ivec2 _viewportOrigin{0};
    glm::ivec2 _viewportSize{0};
    glm::ivec2 _targetSize{0};
    GLuint _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0; // only with multisampling
    GLuint _resolveFbo = 0, _resolveColor = 0;

    // Scratch, kept between frames to avoid allocations.
    std::vector<MeshInstance> _meshInstances;
    std::array<std::vector<std::pair<float, MeshInstance>>, kBucketCount> _buckets; // (view depth, instance)
    std::vector<glm::vec4> _casters;
    MeshData _tubeData;
    std::vector<glm::vec3> _ropePoints, _ropeLine;
    std::vector<ParticleInstance> _particleInstances;
    std::vector<OverlayInstance> _overlayInstances;
    std::vector<FontAtlas::GlyphQuad> _glyphQuads;
    Canvas2D _canvas;

    glm::vec3 _eyeForward{0.0f, 0.0f, 1.0f}; // the camera's forward this frame (depth sorting)
    double _lastRenderSeconds = 0.0;
    glm::vec3 _barColor{0.0f}; // the letterbox bars: the backdrop's bottom colour, darkened
    bool _frameDrawn = false;
};
} // namespace tether
