// The rope pass: the frame's tubes uploaded together, then drawn rope by rope.
#include "engine/render/gl/GlRopePass.h"

#include "engine/render/DrawList.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstdint>

namespace tether
{
void GlRopePass::Init()
{
    // Per-vertex data only: the per-instance inputs stay disabled, read as constant attributes.
    _tubes = GlMesh::Create();
}

void GlRopePass::Draw(const DrawList& frame, GlMeshShader& shader, glm::vec2 viewportRows,
                      Renderer::FrameStats& stats)
{
    // The element buffer binding is part of the vertex array, so the array must be bound before
    // the index upload below.
    glBindVertexArray(_tubes.Vao.Id());
    if (frame.Ropes.empty())
        return;
    const MeshData& tubes = frame.RopeMesh;
    glBindBuffer(GL_ARRAY_BUFFER, _tubes.Vertices.Id());
    // All ropes share this one upload; each then draws its own range of the indices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tubes.Vertices.size() * sizeof(MeshVertex)),
                 tubes.Vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(tubes.Indices.size() * sizeof(std::uint32_t)), tubes.Indices.data(),
                 GL_STREAM_DRAW);
    const GlProgram* current = nullptr;
    for (const RopeTube& rope : frame.Ropes)
    {
        // When no variant can be used, this rope is neither drawn nor counted, and the loop goes
        // on to the next.
        if (!shader.UseVariant(rope.Pattern, false, static_cast<int>(frame.ShadowCasters.size()), true, frame,
                               viewportRows, current))
            continue;
        // The tube is already in world space.
        glVertexAttrib4f(2, 1, 0, 0, 0);
        // Locations 2 to 5 together hold the columns of an identity matrix. Constant attribute
        // values are context state rather than part of the vertex array, so they are set here
        // before the draw.
        glVertexAttrib4f(3, 0, 1, 0, 0);
        glVertexAttrib4f(4, 0, 0, 1, 0);
        glVertexAttrib4f(5, 0, 0, 0, 1);
        glVertexAttrib4fv(6, glm::value_ptr(rope.Color));
        glVertexAttrib4fv(7, glm::value_ptr(rope.PatternColor));
        glVertexAttrib4fv(8, glm::value_ptr(rope.Params));
        // The offset is in bytes: a FirstIndex of 300 starts at byte 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(rope.IndexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(rope.FirstIndex * sizeof(std::uint32_t)));
        ++stats.DrawCalls;
        ++stats.Ropes;
    }
}
} // namespace tether
