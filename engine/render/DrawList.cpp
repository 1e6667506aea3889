// Gathering one frame's draw lists from the scene.
//
// [Sky]        camera, backdrop, background, bars, haze
// [View]       matrices, eye, front face, the sun
// [Blending]   moving bodies drawn between their last two physics poses
// [Meshes]     culling against the view volume, shadow casters, batches front to back
// [Ropes]      the rope's points, its smooth line and its tube
// [Particles]  live, visible particles of enabled emitters
#include "engine/render/DrawList.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RopeRenderer.h"
#include "engine/rope/Rope.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace tether
{
namespace
{
glm::vec3 Rgb(const glm::vec4& c)
{
    return glm::vec3(c);
}

// The enabled camera the frame is seen through: the main camera, else the first enabled one.
Camera* ViewCamera(World& world)
{
    if (Camera* main = Camera::Main(world))
        return main;
    for (Camera* candidate : world.FindObjectsOfType<Camera>())
        if (candidate->IsEnabled())
            return candidate;
    return nullptr;
}

const Backdrop* FirstBackdrop(World& world)
{
    for (const Backdrop* candidate : world.FindObjectsOfType<Backdrop>())
        if (candidate->IsEnabled())
            return candidate;
    return nullptr;
}

// The pattern drawn: None for a pattern that covers nothing.
MaterialPattern DrawnPattern(const Material& material)
{
    return material.PatternColor.a > 0.0f ? material.Pattern : MaterialPattern::None;
}

// Pattern, repeats per world unit, gloss, 1 for a box.
glm::vec4 SurfaceParams(const Material& material, bool box)
{
    return glm::vec4(static_cast<float>(material.Pattern),
                     material.PatternScale > 1e-4f ? 1.0f / material.PatternScale : 0.0f,
                     std::clamp(material.Gloss, 0.0f, 1.0f), box ? 1.0f : 0.0f);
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

// The largest of a placed unit mesh's axis scales, and the radius round its centre that holds all of it:
// 1.12 x that scale holds every unit mesh (the capsule's ends are sqrt(0.5^2 + 1^2) away).
float LargestScale(const glm::mat4& model)
{
    return std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                     glm::length(glm::vec3(model[2]))});
}
float MeshReach(float largestScale)
{
    return 1.12f * largestScale;
}

bool InView(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius)
{
    for (const glm::vec4& plane : planes)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius)
            return false;
    return true;
}

std::size_t BucketOf(MeshShape shape, MaterialPattern pattern)
{
    return static_cast<std::size_t>(shape) * 4 + static_cast<std::size_t>(pattern);
}

// Whether the segment from + s dir, s in [s0, s1], meets the box of half extents h round the origin.
bool SegmentMeetsBox(const glm::vec3& from, const glm::vec3& dir, float s0, float s1, const glm::vec3& h)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::abs(dir[axis]) < 1e-9f)
        {
            if (std::abs(from[axis]) > h[axis])
                return false;
            continue;
        }
        float t0 = (-h[axis] - from[axis]) / dir[axis];
        float t1 = (h[axis] - from[axis]) / dir[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        s0 = std::max(s0, t0);
        s1 = std::min(s1, t1);
        if (s0 > s1)
            return false;
    }
    return true;
}
} // namespace

bool CastersReachBox(const glm::mat4& model, const std::vector<glm::vec4>& casters, const glm::vec3& toLight)
{
    // In the box's own frame (axes unit length, centre at the origin), where it spans -h..h.
    glm::vec3 axes[3];
    glm::vec3 h;
    for (int i = 0; i < 3; ++i)
    {
        const float length = glm::length(glm::vec3(model[i]));
        if (length < 1e-6f)
            return true;
        axes[i] = glm::vec3(model[i]) / length;
        h[i] = 0.5f * length;
    }
    if (std::abs(glm::dot(axes[0], axes[1])) > 1e-3f || std::abs(glm::dot(axes[0], axes[2])) > 1e-3f ||
        std::abs(glm::dot(axes[1], axes[2])) > 1e-3f)
        return true; // sheared: the frame above would not hold
    const glm::vec3 centre(model[3]);
    const glm::vec3 light(glm::dot(axes[0], toLight), glm::dot(axes[1], toLight), glm::dot(axes[2], toLight));
    for (const glm::vec4& caster : casters)
    {
        const float radius = caster.w;
        if (radius <= 0.0f)
            continue; // the shader skips an empty slot
        const glm::vec3 offset = glm::vec3(caster) - centre;
        const glm::vec3 local(glm::dot(axes[0], offset), glm::dot(axes[1], offset),
                              glm::dot(axes[2], offset));
        // Contact shade: the box's nearest point to the centre.
        if (glm::length(local - glm::clamp(local, -h, h)) < kContactShadeReach * radius)
            return true;
        // Shadow: a point p of the box is shaded only if it lies beyond the caster from the light (along =
        // (c - p) . toLight >= 0) and within r + soft(along) = 1.25 r + 0.04 along of the shadow's axis, the
        // line from the centre away from the light. Over the box, along spans a0..a1; the axis points at
        // those distances, widened by the largest such reach, must meet the box.
        const float middle = glm::dot(local, light);
        const float spread = glm::dot(h, glm::abs(light));
        const float a1 = middle + spread;
        if (a1 < 0.0f)
            continue;
        const float a0 = std::max(middle - spread, 0.0f);
        const float reach = (1.25f * radius + 0.04f * a1) * 1.001f + 1e-4f;
        if (SegmentMeetsBox(local, -light, a0, a1, h + glm::vec3(reach)))
            return true;
    }
    return false;
}

void DrawList::Gather(World& world)
{
    const Camera* camera = ViewCamera(world);
    GatherSky(world, camera);
    GatherView(world, camera);
    MeshInstances.clear();
    MeshBatches.clear();
    ShadowCasters.clear();
    Culled = 0;
    SceneSurfaces = 0;
    RopeMesh.Vertices.clear();
    RopeMesh.Indices.clear();
    Ropes.clear();
    Particles.clear();
    if (!HasCamera)
        return;
    GatherMeshes(world);
    GatherRopes(world);
    GatherParticles(world);
}

// ---- [Sky] ----

void DrawList::GatherSky(World& world, const Camera* camera)
{
    const Backdrop* backdrop = FirstBackdrop(world);
    Background = camera ? camera->BackgroundColor : glm::vec4(0.19f, 0.30f, 0.47f, 1.0f);
    HasBackdrop = backdrop != nullptr;
    SkyTop = backdrop ? Rgb(backdrop->TopColor) : Rgb(Background);
    SkyBottom = backdrop ? Rgb(backdrop->BottomColor) : Rgb(Background);
    BarColor = SkyBottom * 0.35f;
    const glm::vec3 haze =
        backdrop ? glm::vec3(backdrop->HazeStart, backdrop->HazeEnd, backdrop->HazeAmount) : glm::vec3(0.0f);
    Haze = haze.y > haze.x ? haze : glm::vec3(0.0f, 1.0f, 0.0f);
}

// ---- [View] ----

void DrawList::GatherView(World& world, const Camera* camera)
{
    HasCamera = camera != nullptr;
    if (!camera)
        return;
    View = camera->ViewMatrix();
    ViewProjection = camera->ProjectionMatrix() * View;
    const Transform& eye = camera->GetTransform();
    Eye = eye.Position();
    EyeForward = eye.Forward();
    EyeRight = eye.Right();
    EyeUp = eye.Up();
    FrontFaceClockwise = glm::determinant(glm::mat3(View)) > 0.0f;

    const DirectionalLight defaults;
    Light = SceneLight{-glm::normalize(defaults.Direction), Rgb(defaults.Color) * defaults.Intensity,
                       Rgb(defaults.Ambient), defaults.ShadowStrength};
    for (const DirectionalLight* sun : world.FindObjectsOfType<DirectionalLight>())
    {
        if (!sun->IsEnabled())
            continue;
        const float length = glm::length(sun->Direction);
        Light.ToLight = length > 0.0f ? -sun->Direction / length : glm::vec3(0, 1, 0);
        Light.Color = Rgb(sun->Color) * sun->Intensity;
        Light.Ambient = Rgb(sun->Ambient);
        Light.ShadowStrength = sun->ShadowStrength;
        break;
    }
    Light.ShadowStrength = std::clamp(Light.ShadowStrength, 0.0f, 1.0f);
}

// ---- [Blending] ----

glm::mat4 DrawList::BodyBlend(World& world, const Transform& transform) const
{
    // The physics steps at 50 Hz and frames come at 60: a body drawn where its last step left it would
    // stand still every sixth frame. Drawn one step behind, between its last two poses, it moves evenly.
    PhysicsWorld* physics = world.FindSystem<PhysicsWorld>();
    const Rigidbody* body = transform.GetGameObject().GetComponentInParent<Rigidbody>();
    if (!physics || !body)
        return glm::mat4(1.0f);
    const std::optional<std::pair<glm::vec3, glm::quat>> drawn =
        physics->InterpolatedPose(*body, world.StepFraction());
    if (!drawn)
        return glm::mat4(1.0f);
    const Transform& now = body->GetTransform();
    const glm::mat4 from = glm::translate(glm::mat4(1.0f), now.Position()) * glm::mat4_cast(now.Rotation());
    const glm::mat4 to = glm::translate(glm::mat4(1.0f), drawn->first) * glm::mat4_cast(drawn->second);
    return to * glm::inverse(from);
}

// ---- [Meshes] ----

bool DrawList::HazeReaches(const glm::mat4& model, bool box) const
{
    // The haze is smoothstep(start, end, distance) * amount per vertex: 0, exactly, at every vertex
    // nearer than its start. A box's farthest corner, else the mesh's reach past the centre; a thousandth
    // to spare.
    if (Haze.z <= 0.0f)
        return false;
    const float reach = Haze.x * 0.999f;
    const glm::vec3 centre = glm::vec3(model[3]) - Eye;
    if (!box)
    {
        return glm::length(centre) + MeshReach(LargestScale(model)) >= reach;
    }
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 offset = glm::vec3(model[0]) * ((corner & 1) ? 0.5f : -0.5f) +
                                 glm::vec3(model[1]) * ((corner & 2) ? 0.5f : -0.5f) +
                                 glm::vec3(model[2]) * ((corner & 4) ? 0.5f : -0.5f);
        if (glm::length(centre + offset) >= reach)
            return true;
    }
    return false;
}

void DrawList::GatherMeshes(World& world)
{
    for (auto& bucket : _buckets)
        bucket.clear();
    const std::array<glm::vec4, 6> frustum = FrustumPlanes(ViewProjection);
    for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>())
    {
        if (!renderer->IsEnabled())
            continue;
        const Material& material = renderer->Material;
        MeshInstance instance;
        instance.Model =
            BodyBlend(world, renderer->GetTransform()) * renderer->GetTransform().LocalToWorldMatrix();
        instance.Color = material.Color;
        instance.PatternColor = material.PatternColor;
        instance.Params = SurfaceParams(material, renderer->Mesh == MeshShape::Box);
        const glm::vec3 centre(instance.Model[3]);
        const float scale = LargestScale(instance.Model);
        SceneSurfaces |= SurfaceBit(renderer->Mesh == MeshShape::Box, DrawnPattern(material));
        if (renderer->CastShadow && renderer->Mesh == MeshShape::Sphere)
            ShadowCasters.emplace_back(centre, 0.5f * scale);
        if (!InView(frustum, centre, MeshReach(scale)))
        {
            ++Culled;
            continue;
        }
        _buckets[BucketOf(renderer->Mesh, DrawnPattern(material))].emplace_back(
            glm::dot(EyeForward, centre - Eye), instance);
    }

    if (static_cast<int>(ShadowCasters.size()) > kMaxShadowCasters)
    {
        auto offAxis = [&](const glm::vec4& caster)
        {
            const glm::vec3 offset = glm::vec3(caster) - Eye;
            return glm::length(offset - EyeForward * glm::dot(offset, EyeForward));
        };
        std::stable_sort(ShadowCasters.begin(), ShadowCasters.end(),
                         [&](const glm::vec4& a, const glm::vec4& b) { return offAxis(a) < offAxis(b); });
        ShadowCasters.resize(kMaxShadowCasters);
    }

    static constexpr MeshShape kOrder[] = {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                                           MeshShape::Quad, MeshShape::Box};
    for (const MeshShape shape : kOrder)
        for (const MaterialPattern pattern : {MaterialPattern::None, MaterialPattern::Stripes,
                                              MaterialPattern::Dots, MaterialPattern::Chevrons})
        {
            auto& bucket = _buckets[BucketOf(shape, pattern)];
            if (bucket.empty())
                continue;
            std::stable_sort(bucket.begin(), bucket.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            // Front to back still (the walls near the balls hide much of the far towers): a new batch
            // wherever the next box's answer differs from the last one's; other shapes are always shaded
            // while there are casters.
            for (const auto& [depth, instance] : bucket)
            {
                const bool shaded =
                    !ShadowCasters.empty() && (shape != MeshShape::Box ||
                                               CastersReachBox(instance.Model, ShadowCasters, Light.ToLight));
                const bool hazed = HazeReaches(instance.Model, shape == MeshShape::Box);
                if (MeshBatches.empty() || MeshBatches.back().Shape != shape ||
                    MeshBatches.back().Pattern != pattern || MeshBatches.back().Shaded != shaded ||
                    MeshBatches.back().Hazed != hazed)
                    MeshBatches.push_back({shape, pattern, shaded, hazed, MeshInstances.size(), 0});
                MeshInstances.push_back(instance);
                ++MeshBatches.back().Count;
            }
        }
}

// ---- [Ropes] ----

void DrawList::RopePoints(World& world, const RopeRenderer& rope, std::vector<glm::vec3>& out) const
{
    // The rope simulation on the named object, else on the renderer's own object, else the listed points.
    const GameObject* holder = rope.Rope ? rope.Rope.Get() : &rope.GetGameObject();
    const tether::Rope* simulation = holder->GetComponent<tether::Rope>();
    const bool simulated = simulation && simulation->Particles().size() >= 2;
    out = simulated ? simulation->Particles() : rope.Points;
    if (!simulated)
        return;
    // Its ends stay on the bodies where they are drawn; the points between follow by their place along it.
    const auto shift = [&](const Ref<Transform>& end, const glm::vec3& point)
    {
        const Transform* transform = end.Get();
        return transform ? glm::vec3(BodyBlend(world, *transform) * glm::vec4(point, 1.0f)) - point
                         : glm::vec3(0.0f);
    };
    const glm::vec3 first = shift(simulation->StartEnd, out.front());
    const glm::vec3 last = shift(simulation->EndEnd, out.back());
    if (first == glm::vec3(0.0f) && last == glm::vec3(0.0f))
        return;
    const float span = static_cast<float>(out.size() - 1);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += first + (last - first) * (static_cast<float>(i) / span);
}

void DrawList::GatherRopes(World& world)
{
    for (const RopeRenderer* rope : world.FindObjectsOfType<RopeRenderer>())
    {
        if (!rope->IsEnabled())
            continue;
        RopePoints(world, *rope, _ropePoints);
        RopeRenderer::SmoothLine(_ropePoints, rope->Subdivisions, _ropeLine);
        const std::size_t first = RopeMesh.Indices.size();
        AppendTube(_ropeLine, rope->Radius, rope->Sides, RopeMesh);
        if (RopeMesh.Indices.size() == first)
            continue;
        const Material& material = rope->Material;
        SceneSurfaces |= SurfaceBit(false, DrawnPattern(material));
        Ropes.push_back({first, RopeMesh.Indices.size() - first, material.Color, material.PatternColor,
                         SurfaceParams(material, false), DrawnPattern(material)});
    }
}

// ---- [Particles] ----

void DrawList::GatherParticles(World& world)
{
    for (const ParticleEmitter* emitter : world.FindObjectsOfType<ParticleEmitter>())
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
            Particles.push_back(
                {glm::vec4(particle.Position, size), color, glm::vec2(particle.Rotation, look)});
        }
    }
}
} // namespace tether
