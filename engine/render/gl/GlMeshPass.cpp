// The mesh pass: built-in meshes on the GPU, the frame's batches drawn instanced, and the shader variants
// a later frame may draw compiled ahead.
#include "engine/render/gl/GlMeshPass.h"

#include "engine/render/DrawList.h"
#include "engine/render/MeshGeometry.h"

#include <cstddef>
#include <cstdint>

namespace tether
{
void GlMeshPass::Init()
{
    _instances = GlBuffer::Create();
    for (std::size_t shape = 0; shape < _meshes.size(); ++shape)
    {
        GlMesh& mesh = _meshes[shape];
        const MeshData data = BuildMesh(static_cast<MeshShape>(shape));
        mesh = GlMesh::Create();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                     data.Vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)),
                     data.Indices.data(), GL_STATIC_DRAW);
        mesh.IndexCount = static_cast<GLsizei>(data.Indices.size());
        // Per-instance attributes come from the shared instance buffer; pointers are set per draw.
        glBindBuffer(GL_ARRAY_BUFFER, _instances.Id());
        for (GLuint location = 2; location <= 8; ++location)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
}

void GlMeshPass::PointInstances(std::size_t first) const
{
    glBindBuffer(GL_ARRAY_BUFFER, _instances.Id());
    const std::size_t base = first * sizeof(MeshInstance);
    constexpr GLsizei stride = sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + column * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, Color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, PatternColor)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, Params)));
}

void GlMeshPass::Draw(const DrawList& frame, GlMeshShader& shader, glm::vec2 viewportRows,
                      Renderer::FrameStats& stats)
{
    if (frame.MeshInstances.empty())
        return;
    UploadStream(_instances, frame.MeshInstances.data(), frame.MeshInstances.size() * sizeof(MeshInstance));
    const GlProgram* current = nullptr;
    for (const MeshBatch& batch : frame.MeshBatches)
    {
        const int casters = batch.Shaded ? static_cast<int>(frame.ShadowCasters.size()) : 0;
        if (!shader.UseVariant(batch.Pattern, batch.Shape == MeshShape::Box, casters, batch.Hazed, frame,
                               viewportRows, current))
            continue;
        const GlMesh& mesh = _meshes[static_cast<std::size_t>(batch.Shape)];
        glBindVertexArray(mesh.Vao.Id());
        PointInstances(batch.First);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.Count));
        ++stats.DrawCalls;
        stats.Meshes += static_cast<int>(batch.Count);
    }
}

void GlMeshPass::Prepare(const DrawList& frame, GlMeshShader& shader, glm::vec2 viewportRows)
{
    MaterialPattern pattern = MaterialPattern::None;
    bool box = true;
    int casters = 0;
    bool hazed = false;
    // The instance buffer must hold an instance for the triangle to read.
    if (frame.MeshInstances.empty() || !shader.NextUnused(frame, pattern, box, casters, hazed))
        return;
    const GlProgram* current = nullptr;
    if (!shader.UseVariant(pattern, box, casters, hazed, frame, viewportRows, current))
        return; // it failed to build: the next call goes on with the others
    // The machine code depends on the depth, blend and target state, not the scissor: the pass's state,
    // and no pixel drawn.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glBindVertexArray(_meshes[static_cast<std::size_t>(box ? MeshShape::Box : MeshShape::Sphere)].Vao.Id());
    PointInstances(0);
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}
} // namespace tether
