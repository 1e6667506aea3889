// The GL backend's frame.
//
// [Setup]     Init, targets (scene FBO, resolve FBO), mesh and instance buffers
// [Frame]     OnRender: camera, backdrop, meshes and ropes, particles, overlay
// [Present]   letterbox and copy to the window; pixel read-back for screenshots
#include "engine/render/gl/GlRenderer.h"

#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/rope/Rope.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace tether
{
namespace
{
constexpr int kMaxCasters = 4; // the mesh shader's fixed count

glm::vec3 Rgb(const glm::vec4& c)
{
    return glm::vec3(c);
}

void InstanceAttribute(GLuint location, GLint components, GLsizei stride, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
}

// The six planes of the view volume (normals inward, unit length) from a view-projection matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m)
{
    const glm::vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                              {m[0][1], m[1][1], m[2][1], m[3][1]},
                              {m[0][2], m[1][2], m[2][2], m[3][2]},
                              {m[0][3], m[1][3], m[2][3], m[3][3]}};
    std::array<glm::vec4, 6> planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                       row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (glm::vec4& plane : planes)
        plane /= std::max(glm::length(glm::vec3(plane)), 1e-8f);
    return planes;
}

bool InView(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius)
{
    for (const glm::vec4& plane : planes)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius)
            return false;
    return true;
}

void UploadStream(GLuint buffer, const void* data, std::size_t bytes)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan the old storage so the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}
} // namespace

// ---- [Setup] ----

GLint GlRenderer::Program::Uniform(const char* name)
{
    for (const auto& [known, location] : uniforms)
        if (known == name)
            return location;
    const GLint location = glGetUniformLocation(id, name);
    uniforms.emplace_back(name, location);
    return location;
}

GlRenderer::GlRenderer(World& world, int msaaSamples)
    : Renderer(world), _msaa(msaaSamples),
      _canvas(glm::vec2(0.0f), [this](std::string_view text, const TextStyle& style, float wrapWidth)
              { return _font.Measure(text, style, wrapWidth); })
{
}

GlRenderer::~GlRenderer()
{
    ReleaseTargets();
    for (GpuMesh& mesh : _meshes)
    {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    glDeleteVertexArrays(1, &_tube.vao);
    glDeleteBuffers(1, &_tube.vbo);
    glDeleteBuffers(1, &_tube.ibo);
    glDeleteBuffers(1, &_meshInstanceVbo);
    glDeleteVertexArrays(1, &_emptyVao);
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteBuffers(1, &_particleVbo);
    glDeleteVertexArrays(1, &_overlayVao);
    glDeleteBuffers(1, &_overlayVbo);
    glDeleteTextures(1, &_atlasTexture);
    for (Program* program :
         {&_backdrop, &_mesh[0], &_mesh[1], &_mesh[2], &_mesh[3], &_particles, &_overlay, &_glyphs})
        if (program->id)
            glDeleteProgram(program->id);
}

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

    const std::pair<Program*, ShaderId> programs[] = {
        {&_backdrop, ShaderId::Backdrop}, {&_particles, ShaderId::Particles}, {&_overlay, ShaderId::Overlay}};
    for (const auto& [program, id] : programs)
    {
        program->id = BuildProgram(GetShaderText(id), false, error);
        if (!program->id)
            return false;
    }
    _glyphs.id = BuildProgram(GetShaderText(ShaderId::Overlay), false, error, kGlyphDefine);
    if (!_glyphs.id)
        return false;
    for (int variant = 0; variant < 4; ++variant)
    {
        const std::string defines =
            std::string((variant & 1) ? kPatternDefine : "") + ((variant & 2) ? kBoxEdgesDefine : "");
        _mesh[variant].id = BuildProgram(GetShaderText(ShaderId::Mesh), false, error, defines);
        if (!_mesh[variant].id)
            return false;
    }
    if (!_font.Load(Resources::Root(_world) / "fonts", error))
        return false;

    glGenBuffers(1, &_meshInstanceVbo);
    constexpr GLsizei vertexStride = sizeof(MeshVertex);
    auto setUpMesh = [&](GpuMesh& mesh)
    {
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glGenBuffers(1, &mesh.ibo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertexStride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vertexStride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    };
    for (int shape = 0; shape < static_cast<int>(_meshes.size()); ++shape)
    {
        GpuMesh& mesh = _meshes[static_cast<std::size_t>(shape)];
        const MeshData data = BuildMesh(static_cast<MeshShape>(shape));
        setUpMesh(mesh);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                     data.Vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)),
                     data.Indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.Indices.size());
        // Per-instance attributes come from the shared instance buffer; pointers are set per draw.
        glBindBuffer(GL_ARRAY_BUFFER, _meshInstanceVbo);
        for (GLuint location = 2; location <= 8; ++location)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    // The rope tube: per-vertex data only; the per-instance inputs are constant attributes.
    setUpMesh(_tube);

    glGenVertexArrays(1, &_emptyVao);

    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleVbo);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    InstanceAttribute(0, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, centerSize));
    InstanceAttribute(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color));
    InstanceAttribute(2, 2, sizeof(ParticleInstance), offsetof(ParticleInstance, rotationLook));

    glGenVertexArrays(1, &_overlayVao);
    glGenBuffers(1, &_overlayVbo);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    InstanceAttribute(0, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, rect));
    InstanceAttribute(1, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, color));
    InstanceAttribute(2, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, edgeColor));
    InstanceAttribute(3, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, shape));
    InstanceAttribute(4, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, mode));
    InstanceAttribute(5, 4, sizeof(OverlayInstance), offsetof(OverlayInstance, uv));
    glBindVertexArray(0);

    glGenTextures(1, &_atlasTexture);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, _font.Pixels().data());
    _font.ClearDirty();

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
    glDeleteFramebuffers(1, &_resolveFbo);
    glDeleteRenderbuffers(1, &_resolveColor);
    glDeleteFramebuffers(1, &_sceneFbo);
    glDeleteRenderbuffers(1, &_sceneColor);
    glDeleteRenderbuffers(1, &_sceneDepth);
    _sceneFbo = _sceneColor = _sceneDepth = _resolveFbo = _resolveColor = 0;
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

    glGenRenderbuffers(1, &_sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _msaa, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &_sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _msaa, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &_sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);

    // A multisampled image resolves only into a rectangle at the same place, so it goes through a plain
    // target of the same size before it is placed in the letterboxed window.
    glGenRenderbuffers(1, &_resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &_resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- [Frame] ----

void GlRenderer::OnRender()
{
    const auto started = std::chrono::steady_clock::now();
    _stats = FrameStats{};
    if (_viewportSize.x <= 0 || _viewportSize.y <= 0)
        return;
    EnsureTargets();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    Camera* camera = Camera::Main(_world);
    if (!camera)
        for (Camera* candidate : _world.FindObjectsOfType<Camera>())
            if (candidate->IsEnabled())
            {
                camera = candidate;
                break;
            }
    const Backdrop* backdrop = nullptr;
    for (const Backdrop* candidate : _world.FindObjectsOfType<Backdrop>())
        if (candidate->IsEnabled())
        {
            backdrop = candidate;
            break;
        }

    const glm::vec4 background = camera ? camera->BackgroundColor : glm::vec4(0.19f, 0.30f, 0.47f, 1.0f);
    const glm::vec3 skyTop = backdrop ? Rgb(backdrop->TopColor) : Rgb(background);
    const glm::vec3 skyBottom = backdrop ? Rgb(backdrop->BottomColor) : Rgb(background);
    _barColor = skyBottom * 0.35f;

    if (_sceneFbo)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
        glViewport(0, 0, _targetSize.x, _targetSize.y);
    }
    else
    {
        // Straight into the window: bars first, then the viewport, scissored so nothing spills over.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (_viewportSize != _drawableSize)
        {
            glClearColor(_barColor.r, _barColor.g, _barColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glViewport(_viewportOrigin.x, _viewportOrigin.y, _targetSize.x, _targetSize.y);
        glScissor(_viewportOrigin.x, _viewportOrigin.y, _targetSize.x, _targetSize.y);
        glEnable(GL_SCISSOR_TEST);
    }
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera)
    {
        const DirectionalLight defaults;
        SceneLight light{-glm::normalize(defaults.Direction), Rgb(defaults.Color) * defaults.Intensity,
                         Rgb(defaults.Ambient), defaults.ShadowStrength};
        for (const DirectionalLight* sun : _world.FindObjectsOfType<DirectionalLight>())
        {
            if (!sun->IsEnabled())
                continue;
            const float length = glm::length(sun->Direction);
            light.toLight = length > 0.0f ? -sun->Direction / length : glm::vec3(0, 1, 0);
            light.color = Rgb(sun->Color) * sun->Intensity;
            light.ambient = Rgb(sun->Ambient);
            light.shadowStrength = sun->ShadowStrength;
            break;
        }
        const glm::vec3 haze = backdrop
                                   ? glm::vec3(backdrop->HazeStart, backdrop->HazeEnd, backdrop->HazeAmount)
                                   : glm::vec3(0.0f);
        const glm::mat4 view = camera->ViewMatrix();
        const glm::mat4 viewProjection = camera->ProjectionMatrix() * view;
        const Transform& eye = camera->GetTransform();
        _eyeForward = eye.Forward();
        // Meshes wind counter-clockwise about their outward normals in right-handed terms; seen through
        // the left-handed view that is clockwise on screen, unless the view itself mirrors.
        glFrontFace(glm::determinant(glm::mat3(view)) > 0.0f ? GL_CW : GL_CCW);
        DrawMeshes(viewProjection, eye.Position(), light, skyTop, skyBottom, haze);
        if (backdrop)
            DrawBackdrop(skyTop, skyBottom);
        DrawParticles(viewProjection, eye.Right(), eye.Up());
    }
    else if (backdrop)
        DrawBackdrop(skyTop, skyBottom);
    DrawOverlay();

    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    _frameDrawn = true;
    _lastRenderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void GlRenderer::DrawBackdrop(const glm::vec3& top, const glm::vec3& bottom)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(_backdrop.id);
    glUniform3fv(_backdrop.Uniform("uTop"), 1, glm::value_ptr(top));
    glUniform3fv(_backdrop.Uniform("uBottom"), 1, glm::value_ptr(bottom));
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.DrawCalls;
    glDepthMask(GL_TRUE);
}

void GlRenderer::GatherRopePoints(const RopeRenderer& rope, std::vector<glm::vec3>& out) const
{
    // The rope simulation on the named object, else on the renderer's own object, else the listed points.
    const GameObject* holder = rope.Rope ? rope.Rope.Get() : &rope.GetGameObject();
    const tether::Rope* simulation = holder->GetComponent<tether::Rope>();
    out = simulation && simulation->Particles().size() >= 2 ? simulation->Particles() : rope.Points;
}

void GlRenderer::SetMeshUniforms(Program& program, const glm::mat4& viewProjection, const glm::vec3& eye,
                                 const SceneLight& light, const glm::vec3& skyTop, const glm::vec3& skyBottom,
                                 const glm::vec3& haze)
{
    glUseProgram(program.id);
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(eye));
    glUniform3fv(program.Uniform("uToLight"), 1, glm::value_ptr(light.toLight));
    glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(light.color));
    glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(light.ambient));
    glUniform1f(program.Uniform("uShadowStrength"), std::clamp(light.shadowStrength, 0.0f, 1.0f));
    glm::vec4 casters[kMaxCasters] = {};
    std::copy(_casters.begin(), _casters.end(), casters);
    glUniform4fv(program.Uniform("uCasters"), kMaxCasters, glm::value_ptr(casters[0]));
    glUniform3fv(program.Uniform("uSkyTop"), 1, glm::value_ptr(skyTop));
    glUniform3fv(program.Uniform("uSkyBottom"), 1, glm::value_ptr(skyBottom));
    glUniform3fv(program.Uniform("uHaze"), 1,
                 glm::value_ptr(haze.y > haze.x ? haze : glm::vec3(0.0f, 1.0f, 0.0f)));
    // gl_FragCoord counts window rows when drawing straight into the window.
    glUniform2f(program.Uniform("uViewportRows"), _sceneFbo ? 0.0f : static_cast<float>(_viewportOrigin.y),
                static_cast<float>(_targetSize.y));
}

void GlRenderer::DrawMeshes(const glm::mat4& viewProjection, const glm::vec3& eye, const SceneLight& light,
                            const glm::vec3& skyTop, const glm::vec3& skyBottom, const glm::vec3& haze)
{
    for (auto& bucket : _buckets)
        bucket.clear();
    _casters.clear();
    const std::array<glm::vec4, 6> frustum = FrustumPlanes(viewProjection);
    for (const MeshRenderer* renderer : _world.FindObjectsOfType<MeshRenderer>())
    {
        if (!renderer->IsEnabled())
            continue;
        const Material& material = renderer->Material;
        MeshInstance instance;
        instance.model = renderer->GetTransform().LocalToWorldMatrix();
        instance.color = material.Color;
        instance.patternColor = material.PatternColor;
        const bool patterned = material.Pattern != MaterialPattern::None && material.PatternColor.a > 0.0f;
        instance.params =
            glm::vec4(static_cast<float>(material.Pattern),
                      material.PatternScale > 1e-4f ? 1.0f / material.PatternScale : 0.0f,
                      std::clamp(material.Gloss, 0.0f, 1.0f), renderer->Mesh == MeshShape::Box ? 1.0f : 0.0f);
        const glm::vec3 centre(instance.model[3]);
        const float scale =
            std::max({glm::length(glm::vec3(instance.model[0])), glm::length(glm::vec3(instance.model[1])),
                      glm::length(glm::vec3(instance.model[2]))});
        if (renderer->CastShadow && renderer->Mesh == MeshShape::Sphere)
            _casters.emplace_back(centre, 0.5f * scale); // off screen it may still shade what is on it
        // 1.12 x the largest scale holds every unit mesh (the capsule's ends are sqrt(0.5^2 + 1^2) away).
        if (!InView(frustum, centre, 1.12f * scale))
        {
            ++_stats.Culled;
            continue;
        }
        _buckets[BucketOf(renderer->Mesh, patterned)].emplace_back(glm::dot(_eyeForward, centre - eye),
                                                                   instance);
    }
    // The shader takes a few casters: those nearest the middle of the view, where the camera keeps the
    // balls, first (ties in creation order).
    if (static_cast<int>(_casters.size()) > kMaxCasters)
    {
        auto offAxis = [&](const glm::vec4& caster)
        {
            const glm::vec3 offset = glm::vec3(caster) - eye;
            return glm::length(offset - _eyeForward * glm::dot(offset, _eyeForward));
        };
        std::stable_sort(_casters.begin(), _casters.end(),
                         [&](const glm::vec4& a, const glm::vec4& b) { return offAxis(a) < offAxis(b); });
        _casters.resize(kMaxCasters);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Front to back within each bucket, so hidden fragments fail the depth test before they are shaded;
    // all instances in one upload, bucket after bucket.
    _meshInstances.clear();
    for (auto& bucket : _buckets)
    {
        std::stable_sort(bucket.begin(), bucket.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, instance] : bucket)
            _meshInstances.push_back(instance);
    }
    if (!_meshInstances.empty())
        UploadStream(_meshInstanceVbo, _meshInstances.data(), _meshInstances.size() * sizeof(MeshInstance));
    // Walls (boxes) mostly lie behind everything else: they go last.
    static constexpr MeshShape kOrder[] = {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                                           MeshShape::Quad, MeshShape::Box};
    std::array<std::size_t, kBucketCount> firsts{};
    for (std::size_t b = 0, first = 0; b < kBucketCount; ++b)
    {
        firsts[b] = first;
        first += _buckets[b].size();
    }
    Program* current = nullptr;
    for (const MeshShape shape : kOrder)
        for (const bool patterned : {false, true})
        {
            const std::size_t b = BucketOf(shape, patterned);
            const std::size_t count = _buckets[b].size();
            if (count == 0)
                continue;
            Program& program = MeshProgram(patterned, shape == MeshShape::Box);
            if (&program != current)
            {
                SetMeshUniforms(program, viewProjection, eye, light, skyTop, skyBottom, haze);
                current = &program;
            }
            const GpuMesh& mesh = _meshes[static_cast<std::size_t>(shape)];
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, _meshInstanceVbo);
            const std::size_t base = firsts[b] * sizeof(MeshInstance);
            constexpr GLsizei stride = sizeof(MeshInstance);
            for (GLuint column = 0; column < 4; ++column)
                glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + column * sizeof(glm::vec4)));
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(MeshInstance, patternColor)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(MeshInstance, params)));
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
            ++_stats.DrawCalls;
            _stats.Meshes += static_cast<int>(count);
        }

    // Ropes: one tube each, with the per-instance inputs held constant.
    glBindVertexArray(_tube.vao);
    current = nullptr;
    for (const RopeRenderer* rope : _world.FindObjectsOfType<RopeRenderer>())
    {
        if (!rope->IsEnabled())
            continue;
        GatherRopePoints(*rope, _ropePoints);
        RopeRenderer::SmoothLine(_ropePoints, rope->Subdivisions, _ropeLine);
        _tubeData.Vertices.clear();
        _tubeData.Indices.clear();
        AppendTube(_ropeLine, rope->Radius, rope->Sides, _tubeData);
        if (_tubeData.Indices.empty())
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, _tube.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_tubeData.Vertices.size() * sizeof(MeshVertex)),
                     _tubeData.Vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(_tubeData.Indices.size() * sizeof(std::uint32_t)),
                     _tubeData.Indices.data(), GL_STREAM_DRAW);
        const Material& material = rope->Material;
        const bool patterned = material.Pattern != MaterialPattern::None && material.PatternColor.a > 0.0f;
        Program& program = MeshProgram(patterned, false);
        if (&program != current)
        {
            SetMeshUniforms(program, viewProjection, eye, light, skyTop, skyBottom, haze);
            current = &program;
        }
        glVertexAttrib4f(2, 1, 0, 0, 0);
        glVertexAttrib4f(3, 0, 1, 0, 0);
        glVertexAttrib4f(4, 0, 0, 1, 0);
        glVertexAttrib4f(5, 0, 0, 0, 1);
        glVertexAttrib4fv(6, glm::value_ptr(material.Color));
        glVertexAttrib4fv(7, glm::value_ptr(material.PatternColor));
        glVertexAttrib4f(8, static_cast<float>(material.Pattern),
                         material.PatternScale > 1e-4f ? 1.0f / material.PatternScale : 0.0f,
                         std::clamp(material.Gloss, 0.0f, 1.0f), 0.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_tubeData.Indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        ++_stats.DrawCalls;
        ++_stats.Ropes;
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const glm::mat4& viewProjection, const glm::vec3& right, const glm::vec3& up)
{
    _particleInstances.clear();
    for (const ParticleEmitter* emitter : _world.FindObjectsOfType<ParticleEmitter>())
    {
        if (!emitter->IsEnabled())
            continue;
        const float look = emitter->Look == ParticleLook::Square ? 1.0f : 0.0f;
        for (const Particle& particle : emitter->Particles())
        {
            const float size = emitter->SizeOf(particle);
            const glm::vec4 color = emitter->ColorOf(particle);
            if (size <= 0.0f || color.a <= 0.0f)
                continue;
            _particleInstances.push_back(
                {glm::vec4(particle.Position, size), color, glm::vec2(particle.Rotation, look)});
        }
    }
    if (_particleInstances.empty())
        return;
    UploadStream(_particleVbo, _particleInstances.data(),
                 _particleInstances.size() * sizeof(ParticleInstance));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_particles.id);
    glUniformMatrix4fv(_particles.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(_particles.Uniform("uCameraRight"), 1, glm::value_ptr(right));
    glUniform3fv(_particles.Uniform("uCameraUp"), 1, glm::value_ptr(up));
    glBindVertexArray(_particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_particleInstances.size()));
    ++_stats.DrawCalls;
    _stats.Particles = static_cast<int>(_particleInstances.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawOverlay()
{
    _canvas.SetSize(glm::vec2(_targetSize));
    _canvas.Clear();
    DrawOverlays(_canvas);
    _overlayInstances.clear();
    for (const Canvas2D::Command& command : _canvas.Commands())
    {
        if (command.Type == Canvas2D::Command::Kind::Rect)
        {
            const RectStyle& style = command.Rect;
            OverlayInstance instance;
            instance.rect = glm::vec4(command.Box.Position, command.Box.Size);
            instance.color = style.Color;
            instance.edgeColor = style.BorderColor;
            instance.shape =
                glm::vec4(std::max(0.0f, style.CornerRadius), std::clamp(style.FillAmount, 0.0f, 1.0f),
                          std::max(0.0f, style.BorderWidth), style.Rotation);
            instance.mode =
                glm::vec4(0.0f, static_cast<float>(style.Fill), style.FillFromEnd ? 1.0f : 0.0f, 0.0f);
            instance.uv = glm::vec4(0.0f);
            _overlayInstances.push_back(instance);
            continue;
        }
        const TextStyle& style = command.Text;
        _glyphQuads.clear();
        _font.Layout(command.Utf8, command.Box, style, _glyphQuads);
        for (const FontAtlas::GlyphQuad& glyph : _glyphQuads)
        {
            OverlayInstance instance;
            instance.rect = glm::vec4(glyph.Min, glyph.Max - glyph.Min);
            instance.color = style.Color;
            instance.edgeColor = style.OutlineColor;
            instance.shape = glm::vec4(0.0f, 1.0f, std::max(0.0f, style.OutlineWidth), 0.0f);
            instance.mode = glm::vec4(1.0f, 0.0f, 0.0f, glyph.PixelsPerTexel);
            instance.uv = glm::vec4(glyph.UvMin, glyph.UvMax);
            _overlayInstances.push_back(instance);
        }
    }
    _stats.OverlayCommands = static_cast<int>(_canvas.Commands().size());
    if (_overlayInstances.empty())
        return;

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture);
    if (_font.Dirty())
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, GL_RED,
                        GL_UNSIGNED_BYTE, _font.Pixels().data());
        _font.ClearDirty();
    }
    UploadStream(_overlayVbo, _overlayInstances.data(), _overlayInstances.size() * sizeof(OverlayInstance));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
    const glm::vec2 viewport(_targetSize);
    for (Program* program : {&_overlay, &_glyphs})
    {
        glUseProgram(program->id);
        glUniform2fv(program->Uniform("uViewportSize"), 1, glm::value_ptr(viewport));
        glUniform1i(program->Uniform("uAtlas"), 0);
        glUniform1f(program->Uniform("uSdfOnEdge"), static_cast<float>(FontAtlas::kOnEdge) / 255.0f);
        glUniform1f(program->Uniform("uSdfScale"), FontAtlas::kDistanceScale / 255.0f);
    }
    // In submission order: each run of rectangles or of glyphs is one draw with its own program.
    const Program* current = nullptr;
    for (std::size_t first = 0; first < _overlayInstances.size();)
    {
        const float kind = _overlayInstances[first].mode.x;
        std::size_t end = first + 1;
        while (end < _overlayInstances.size() && _overlayInstances[end].mode.x == kind)
            ++end;
        const Program* program = kind < 0.5f ? &_overlay : &_glyphs;
        if (program != current)
        {
            glUseProgram(program->id);
            current = program;
        }
        const std::size_t base = first * sizeof(OverlayInstance);
        constexpr GLsizei stride = sizeof(OverlayInstance);
        const std::size_t offsets[] = {offsetof(OverlayInstance, rect),      offsetof(OverlayInstance, color),
                                       offsetof(OverlayInstance, edgeColor), offsetof(OverlayInstance, shape),
                                       offsetof(OverlayInstance, mode),      offsetof(OverlayInstance, uv)};
        for (GLuint location = 0; location < 6; ++location)
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsets[location]));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first));
        ++_stats.DrawCalls;
        first = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ---- [Present] ----

void GlRenderer::Present()
{
    if (!_sceneFbo)
        return; // the frame is already in the window
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, _drawableSize.x, _drawableSize.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(_barColor.r, _barColor.g, _barColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!_frameDrawn)
        return;
    const GLint w = _targetSize.x, h = _targetSize.y;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const glm::ivec2 o = _viewportOrigin;
    glBlitFramebuffer(0, 0, w, h, o.x, o.y, o.x + w, o.y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
