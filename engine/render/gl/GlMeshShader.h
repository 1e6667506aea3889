#pragma once
// The lit mesh shader the mesh and rope passes draw with: its variants (plain or with one of the three
// patterns, for boxes or other shapes; each reading 0, 2 or 4 shadow casters; hazed or not, so no fragment
// pays for what its surface or the frame lacks), the frame's uniforms they take (view, sun, shadow casters,
// sky and haze) and the vertex layout of the meshes it draws. A variant is compiled when first drawn: a frame
// uses few of them. Vertex attributes: 0 position, 1 normal (per vertex); 2-5 the model matrix's columns, 6
// colour, 7 pattern colour, 8 params (per instance, or held constant for a rope).
//
// A software rasteriser compiles a program into machine code at its first draw, which takes a frame's worth
// of time; GlMeshPass::Prepare draws the variants no frame has used yet, one at a time, where the frame has
// time to spare (NextUnused says which).

#include "engine/render/Material.h"
#include "engine/render/gl/GlObjects.h"

#include <glm/vec2.hpp>

#include <string>
#include <utility>

namespace tether
{
class DrawList;

// A mesh on the GPU in the shader's per-vertex layout (attributes 0 and 1 from Vertices, Indices as the
// element buffer); the per-instance attributes are left to the pass.
struct GlMesh
{
    GlVertexArray Vao;
    GlBuffer Vertices;
    GlBuffer Indices;
    GLsizei IndexCount = 0;

    // New, empty buffers, with the vertex array left bound and Vertices bound to GL_ARRAY_BUFFER.
    static GlMesh Create();
};

class GlMeshShader
{
public:
    // Compiles the variant the first frames of play draw most (plain box edges, two casters, no haze), which
    // checks the source. False with a one-line reason.
    bool Init(std::string& error);

    // The one-line reason the last variant that failed to build gave, and "" after that.
    std::string TakeError() { return std::move(_error); }

    // Makes the variant current with this frame's uniforms, unless it is `current` already (the program a
    // pass last made current, updated here). False when the variant could not be built: draw nothing
    // with it.
    bool UseVariant(MaterialPattern pattern, bool box, int casters, bool hazed, const DrawList& frame,
                    glm::vec2 viewportRows, const GlProgram*& current);

    // The next variant (pattern, box or not, caster count, haze) that no draw has used yet and that a
    // later frame of this scene may draw: one of the frame's SceneSurfaces, with its shadow casters or (a
    // box they do not reach) none, near or (if the frame has haze) hazed; false when none is left.
    bool NextUnused(const DrawList& frame, MaterialPattern& pattern, bool& box, int& casters,
                    bool& hazed) const;

    // Makes program current with this frame's uniforms. viewportRows: the window row where the viewport
    // starts (gl_FragCoord counts window rows when drawing straight into the window; 0 into a target of
    // its own) and its height in rows.
    static void Use(GlProgram& program, const DrawList& frame, glm::vec2 viewportRows);

private:
    // The variant for a surface and the frame's caster count (0 to kMaxShadowCasters), compiled on first
    // use; null if the driver rejects it (TakeError then gives the reason, once).
    GlProgram* Variant(MaterialPattern pattern, bool box, int casters, bool hazed);

    static constexpr int kCasterCounts[] = {0, 2, 4};   // the counts variants are built for
    static constexpr int kVariantCount = 4 * 2 * 3 * 2; // pattern (or none), box or not, casters, haze

    bool Build(int index, std::string& error);
    static int CountPlace(int casters); // the place in kCasterCounts of the least count >= casters

    GlProgram _variants[kVariantCount];
    bool _failed[kVariantCount] = {};
    bool _used[kVariantCount] = {}; // made current for a draw (the driver has compiled it for the GPU)
    std::string _error;
};
} // namespace tether
