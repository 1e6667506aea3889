#pragma once
// What one frame draws, gathered from the World without GL: the sky and the light, the camera's view, the
// mesh renderers inside it as instanced batches, the spheres that cast shadows, the rope tubes and the
// particles. The GL passes (engine/render/gl) draw these lists and decide nothing about the scene;
// gathering only reads the scene.
//
// Draw order of the meshes: one batch per (shape, pattern) pair with instances, spheres, capsules,
// cylinders, quads, then boxes (the walls mostly lie behind everything else), plain, then striped, dotted
// and chevroned (each pattern its own shader variant, which works out that pattern alone); each
// batch front to back, so hidden fragments fail the depth test before they are shaded. Boxes that no
// shadow caster reaches (outside every caster's shadow, too far for its contact shade to show) are drawn by
// a shader that reads no casters, and meshes wholly nearer than the haze starts by one that leaves it out:
// the meshes of a kind are cut, in their front-to-back order, into batches of runs that casters reach or
// do not and that the haze reaches or does not.
// Ropes follow the meshes, particles the backdrop, the 2D overlays come last.
//
//     DrawList frame;
//     frame.Gather(world); // once per drawn frame, then hand it to the passes

#include "engine/render/MeshGeometry.h"
#include "engine/render/MeshRenderer.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace tether
{
class Camera;
class RopeRenderer;
class Transform;
class World;

// The mesh shader's fixed number of shadow casters.
constexpr int kMaxShadowCasters = 4;
// A caster's contact shade is left out beyond this many of its radii from a surface: there it darkens the
// ambient light by under a thousandth (0.55 (r / d)^2), below a step of an 8-bit colour.
constexpr float kContactShadeReach = 24.0f;

// Whether any of the casters (centre, radius) can shade a box drawn with this model matrix (a unit box
// rotated and scaled, no shear): its shadow, cast along -toLight, may fall on the box, or the box lies
// within kContactShadeReach radii of it. Conservative: true when unsure.
bool CastersReachBox(const glm::mat4& model, const std::vector<glm::vec4>& casters, const glm::vec3& toLight);

// One mesh renderer as the mesh shader takes it, per instance (the GL pass's vertex layout).
struct MeshInstance
{
    glm::mat4 Model;        // local to world
    glm::vec4 Color;        // RGBA 0..1
    glm::vec4 PatternColor; // RGB, alpha = coverage
    glm::vec4 Params;       // pattern, repeats per world unit, gloss 0..1, 1 for a box (edge shading)
};

// One instanced draw: MeshInstances[First, First + Count), all of one shape and one pattern (None: plain,
// also for a pattern that covers nothing).
struct MeshBatch
{
    MeshShape Shape = MeshShape::Box;
    MaterialPattern Pattern = MaterialPattern::None;
    bool Shaded = true; // the frame's shadow casters may shade it; false: none reaches it
    bool Hazed = true;  // the haze may tint it; false: every point lies nearer than the haze starts
    std::size_t First = 0;
    std::size_t Count = 0;
};

// One rope's tube: RopeMesh.Indices[FirstIndex, FirstIndex + IndexCount) (indices into all of RopeMesh's
// vertices, world space), drawn in its material as the mesh shader's constant instance inputs.
struct RopeTube
{
    std::size_t FirstIndex = 0;
    std::size_t IndexCount = 0;
    glm::vec4 Color{1.0f};
    glm::vec4 PatternColor{1.0f};
    glm::vec4 Params{0.0f};                          // as MeshInstance::Params, never a box
    MaterialPattern Pattern = MaterialPattern::None; // None: plain
};

// One live particle as the particle shader takes it, per instance (the GL pass's vertex layout).
struct ParticleInstance
{
    glm::vec4 CenterSize;   // world position, size across in world units
    glm::vec4 Color;        // RGBA, straight alpha
    glm::vec2 RotationLook; // rotation in degrees, 1 for a square (0 round)
};

// The sun as the mesh shader takes it.
struct SceneLight
{
    glm::vec3 ToLight{0.0f, 1.0f, 0.0f}; // unit, world space, toward the light
    glm::vec3 Color{1.0f};               // RGB times intensity
    glm::vec3 Ambient{0.0f};             // RGB
    float ShadowStrength = 0.0f;         // 0..1
};

class DrawList
{
public:
    // Reads the scene for one frame; every list below is rebuilt (their storage is kept between frames).
    void Gather(World& world);

    // ---- Sky ----
    glm::vec4 Background{0.19f, 0.30f, 0.47f, 1.0f}; // cleared first: the camera's colour, else this
    bool HasBackdrop = false;                        // the first enabled Backdrop's gradient is drawn
    glm::vec3 SkyTop{0.0f};                          // RGB of the backdrop (the background without one)
    glm::vec3 SkyBottom{0.0f};
    glm::vec3 BarColor{0.0f};         // the letterbox bars: the sky's bottom colour, darkened
    glm::vec3 Haze{0.0f, 1.0f, 0.0f}; // start, end (world units from the eye), amount; amount 0: none

    // ---- View (without a camera only the sky and the overlays are drawn; the lists are empty) ----
    bool HasCamera = false;
    glm::mat4 View{1.0f};           // world to camera (left-handed)
    glm::mat4 ViewProjection{1.0f}; // world to GL clip space
    glm::vec3 Eye{0.0f};            // camera position, world space
    glm::vec3 EyeForward{0.0f, 0.0f, 1.0f};
    glm::vec3 EyeRight{1.0f, 0.0f, 0.0f};
    glm::vec3 EyeUp{0.0f, 1.0f, 0.0f};
    // Meshes wind counter-clockwise about their outward normals in right-handed terms; seen through the
    // left-handed view that is clockwise on screen, unless the view itself mirrors.
    bool FrontFaceClockwise = true;
    SceneLight Light;

    // ---- Meshes and shadows ----
    std::vector<MeshInstance> MeshInstances; // batch after batch
    std::vector<MeshBatch> MeshBatches;      // in draw order, none empty
    int Culled = 0;                          // enabled mesh renderers outside the view, not listed
    // The kinds of surface in the scene, in view or not (what later frames may draw): bit SurfaceBit(box,
    // pattern) for each enabled mesh renderer (a box or another shape) and rope.
    unsigned SceneSurfaces = 0;
    static constexpr unsigned SurfaceBit(bool box, MaterialPattern pattern)
    {
        return 1u << ((box ? 4u : 0u) + static_cast<unsigned>(pattern));
    }
    // Spheres casting shadows, (world centre, radius), at most kMaxShadowCasters: those nearest the middle
    // of the view, where the camera keeps the balls, first (ties in creation order). Off screen they may
    // still shade what is on it, so culled spheres count too.
    std::vector<glm::vec4> ShadowCasters;

    // ---- Ropes ----
    MeshData RopeMesh;           // every rope's tube, world space
    std::vector<RopeTube> Ropes; // in creation order; ropes with no tube (under two points) are left out

    // ---- Particles ----
    // Of enabled emitters, in creation order; those of no size or no alpha are left out.
    std::vector<ParticleInstance> Particles;

private:
    void GatherSky(World& world, const Camera* camera);
    void GatherView(World& world, const Camera* camera);
    void GatherMeshes(World& world);
    // Whether the haze can tint a mesh drawn with this model matrix (a unit mesh scaled and placed).
    bool HazeReaches(const glm::mat4& model, bool box) const;
    // What carries a drawn object from where its body is now to where the body is drawn between physics
    // steps (World::StepFraction of the way from its pose before the last step): identity for objects
    // with no moving body on them or above them.
    glm::mat4 BodyBlend(World& world, const Transform& transform) const;
    void GatherRopes(World& world);
    void GatherParticles(World& world);
    void RopePoints(World& world, const RopeRenderer& rope, std::vector<glm::vec3>& out) const;

    // Scratch, kept between frames to avoid allocations.
    static constexpr std::size_t kBucketCount = 5 * 4;                              // (shape, pattern) pairs
    std::array<std::vector<std::pair<float, MeshInstance>>, kBucketCount> _buckets; // (view depth, instance)
    std::vector<glm::vec3> _ropePoints, _ropeLine;
};
} // namespace tether
