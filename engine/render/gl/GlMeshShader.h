#pragma once
// The lit mesh shader the mesh and rope passes draw with: its four variants (plain, patterned, with box
// edges, both, so no fragment pays for what its surface lacks), the frame's uniforms they take (view, sun,
// shadow casters, sky and haze) and the vertex layout of the meshes it draws. Vertex attributes: 0
// position, 1 normal (per vertex); 2-5 the model matrix's columns, 6 colour, 7 pattern colour, 8 params
// (per instance, or held constant for a rope).

#include "engine/render/gl/GlObjects.h"

#include <glm/vec2.hpp>

#include <string>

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
    // Compiles every variant. False with a one-line reason.
    bool Init(std::string& error);

    GlProgram& Variant(bool patterned, bool box) { return _variants[(patterned ? 1 : 0) + (box ? 2 : 0)]; }

    // Makes program current with this frame's uniforms. viewportRows: the window row where the viewport
    // starts (gl_FragCoord counts window rows when drawing straight into the window; 0 into a target of
    // its own) and its height in rows.
    static void Use(GlProgram& program, const DrawList& frame, glm::vec2 viewportRows);

private:
    GlProgram _variants[4];
};
} // namespace tether
