// The lit mesh shader's variants, its frame uniforms and its vertex layout.
#include "engine/render/gl/GlMeshShader.h"

#include "engine/render/DrawList.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace tether
{
// Turns a surface's traits into one of 48 shader programs, builds each on demand and loads it with
// the frame's uniforms; it also lays out the vertex arrays those programs read. UseVariant is the
// way in: Variant finds the slot and calls Build if it is neither built nor failed, then Use binds
// the program. The slot index ties together the programs, their failure flags and their used
// flags. NextUnused reads those flags to propose a variant, and only passing it on to UseVariant
// changes them, so repeated calls advance.
GlMesh GlMesh::Create()
{
    GlMesh mesh;
    mesh.Vao = GlVertexArray::Create();
    mesh.Vertices = GlBuffer::Create();
    mesh.Indices = GlBuffer::Create();
    glBindVertexArray(mesh.Vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.Vertices.Id());
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so Vertices must be bound before it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
    // The element binding is stored in the bound vertex array, so a draw needs only Vao bound to
    // find its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices.Id());
    return mesh;
}

namespace
{
// The variant's index: the pattern (0 for none) in the low two bits, box above it, then the caster count's
// place (0..2), then haze.
int VariantIndex(MaterialPattern pattern, bool box, int countPlace, bool hazed)
{
    // Pattern 2 on a non-box, count place 2, hazed: 2 + 0 + 16 + 24 = 42. Build takes the index
    // apart again, so both must change together.
    return static_cast<int>(pattern) + (box ? 4 : 0) + 8 * countPlace + (hazed ? 24 : 0);
}
} // namespace

bool GlMeshShader::Build(int index, std::string& error)
{
    // Index 42 gives back 42 & 3 = 2 for the pattern, no box bit, 42 % 24 / 8 = 2 for the
    // four-caster count, and haze since 42 >= 24.
    const std::string defines =
        ((index & 3) ? PatternDefine(index & 3) : std::string()) + ((index & 4) ? kBoxEdgesDefine : "") +
        CasterCountDefine(kCasterCounts[index % 24 / 8]) + (index >= 24 ? kHazeDefine : "");
    _variants[index] = BuildProgram(GetShaderText(ShaderId::Mesh), false, error, defines);
    // Remembering the failure keeps Variant from compiling the same broken source again at each
    // draw.
    _failed[index] = !_variants[index];
    return !_failed[index];
}

bool GlMeshShader::Init(std::string& error)
{
    return Build(VariantIndex(MaterialPattern::None, true, 1, false), error);
}

int GlMeshShader::CountPlace(int casters)
{
    int place = 0;
    // Three casters pass 0 and 2 and stop at place 2, the four-caster variant. Place never exceeds
    // 2, so a larger count also ends there.
    while (kCasterCounts[place] < casters && place < 2)
        ++place;
    return place;
}

GlProgram* GlMeshShader::Variant(MaterialPattern pattern, bool box, int casters, bool hazed)
{
    const int index = VariantIndex(pattern, box, CountPlace(casters), hazed);
    if (!_variants[index] && !_failed[index])
        Build(index, _error);
    return _failed[index] ? nullptr : &_variants[index];
}

bool GlMeshShader::NextUnused(const DrawList& frame, MaterialPattern& pattern, bool& box, int& casters,
                              bool& hazed) const
{
    // Boxes: near the balls (their casters, no haze), away from them (neither), far (haze alone), long
    // ones reaching from the balls into the haze (both); other shapes always take the frame's casters,
    // near or far.
    const int count = static_cast<int>(frame.ShadowCasters.size());
    struct Kind
    {
        bool box;
        int casters;
        bool hazed;
    };
    const Kind kinds[] = {{true, count, false}, {true, 0, false},      {true, 0, true},
                          {true, count, true},  {false, count, false}, {false, count, true}};
    // The order of kinds is the order of preference. With no casters some kinds share an index,
    // which does no harm as they share its flags too.
    for (const Kind& kind : kinds)
        for (int surface = 0; surface < 4 && (!kind.hazed || frame.Haze.z > 0.0f); ++surface)
        {
            const auto candidate = static_cast<MaterialPattern>(surface);
            if (!(frame.SceneSurfaces & DrawList::SurfaceBit(kind.box, candidate)))
                continue;
            const int index = VariantIndex(candidate, kind.box, CountPlace(kind.casters), kind.hazed);
            if (_used[index] || _failed[index])
                continue;
            pattern = candidate;
            box = kind.box;
            casters = kind.casters;
            hazed = kind.hazed;
            return true;
        }
    return false;
}

bool GlMeshShader::UseVariant(MaterialPattern pattern, bool box, int casters, bool hazed,
                              const DrawList& frame, glm::vec2 viewportRows, const GlProgram*& current)
{
    GlProgram* program = Variant(pattern, box, casters, hazed);
    if (!program)
        return false;
    // The pointer's distance from the array's start is the variant's index. It is marked even when
    // already current.
    _used[program - _variants] = true;
    // Uniforms stay with their program, so batches in a row with one variant set them once; a pass
    // starts with a null current to get this frame's values.
    if (program != current)
    {
        Use(*program, frame, viewportRows);
        current = program;
    }
    return true;
}

void GlMeshShader::Use(GlProgram& program, const DrawList& frame, glm::vec2 viewportRows)
{
    // glUniform calls act on the current program, so this comes first.
    glUseProgram(program.Id());
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(frame.ViewProjection));
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.Eye));
    glUniform3fv(program.Uniform("uToLight"), 1, glm::value_ptr(frame.Light.ToLight));
    glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(frame.Light.Color));
    glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(frame.Light.Ambient));
    glUniform1f(program.Uniform("uShadowStrength"), frame.Light.ShadowStrength);
    // Slots past the frame's casters are sent as zeros, so none keeps a caster from an earlier
    // frame.
    glm::vec4 casters[kMaxShadowCasters] = {};
    std::copy(frame.ShadowCasters.begin(), frame.ShadowCasters.end(), casters);
    glUniform4fv(program.Uniform("uCasters"), kMaxShadowCasters, glm::value_ptr(casters[0]));
    glUniform3fv(program.Uniform("uSkyTop"), 1, glm::value_ptr(frame.SkyTop));
    glUniform3fv(program.Uniform("uSkyBottom"), 1, glm::value_ptr(frame.SkyBottom));
    glUniform3fv(program.Uniform("uHaze"), 1, glm::value_ptr(frame.Haze));
    glUniform2fv(program.Uniform("uViewportRows"), 1, glm::value_ptr(viewportRows));
}
} // namespace tether
