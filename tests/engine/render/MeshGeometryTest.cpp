// Built-in meshes and the rope's tube: closed, with unit outward normals, and every triangle wound the
// way the renderer's front-face setting assumes (a wrong winding culls the front and shows the inside).

#include "engine/render/MeshGeometry.h"

#include "engine/render/RopeRenderer.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace tether
{
namespace
{
// Every triangle's cross(b - a, c - a) agrees with its vertices' normals.
void ExpectOutwardWinding(const MeshData& mesh)
{
    ASSERT_FALSE(mesh.Indices.empty());
    ASSERT_EQ(mesh.Indices.size() % 3, 0u);
    int wrong = 0;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3)
    {
        const MeshVertex& a = mesh.Vertices[mesh.Indices[i]];
        const MeshVertex& b = mesh.Vertices[mesh.Indices[i + 1]];
        const MeshVertex& c = mesh.Vertices[mesh.Indices[i + 2]];
        const glm::vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        if (glm::length(face) < 1e-9f)
            continue; // the poles of a sphere have slivers
        if (glm::dot(face, a.Normal + b.Normal + c.Normal) <= 0.0f)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (const MeshVertex& v : mesh.Vertices)
        EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f);
}

struct ShapeCase
{
    MeshShape shape;
    glm::vec3 halfExtent; // of the unit mesh's bounds
};

TEST(MeshGeometry, BuiltInMeshesWindOutwardAndHaveTheirUnitSizes)
{
    const ShapeCase cases[] = {
        {MeshShape::Sphere, {0.5f, 0.5f, 0.5f}},  {MeshShape::Box, {0.5f, 0.5f, 0.5f}},
        {MeshShape::Capsule, {0.5f, 1.0f, 0.5f}}, {MeshShape::Cylinder, {0.5f, 1.0f, 0.5f}},
        {MeshShape::Quad, {0.5f, 0.5f, 0.0f}},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(EnumName(c.shape));
        const MeshData mesh = BuildMesh(c.shape);
        ExpectOutwardWinding(mesh);
        glm::vec3 extent(0.0f);
        for (const MeshVertex& v : mesh.Vertices)
            extent = glm::max(extent, glm::abs(v.Position));
        EXPECT_NEAR(extent.x, c.halfExtent.x, 1e-4f);
        EXPECT_NEAR(extent.y, c.halfExtent.y, 1e-4f);
        EXPECT_NEAR(extent.z, c.halfExtent.z, 1e-4f);
    }
    // The quad faces the viewer (-Z).
    EXPECT_EQ(BuildMesh(MeshShape::Quad).Vertices[0].Normal, glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST(MeshGeometry, TubeWindsOutwardAtItsRadiusAroundABentLine)
{
    const std::vector<glm::vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 1}};
    MeshData tube;
    AppendTube(line, 0.1f, 8, tube);
    ExpectOutwardWinding(tube);
    ASSERT_EQ(tube.Vertices.size(), line.size() * 9);
    for (std::size_t ring = 0; ring < line.size(); ++ring)
        for (std::size_t s = 0; s < 9; ++s)
            EXPECT_NEAR(glm::distance(tube.Vertices[ring * 9 + s].Position, line[ring]), 0.1f, 1e-4f);
}

TEST(RopeRenderer, SmoothLinePassesThroughEveryPoint)
{
    const std::vector<glm::vec3> points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}};
    std::vector<glm::vec3> line;
    RopeRenderer::SmoothLine(points, 4, line);
    ASSERT_EQ(line.size(), (points.size() - 1) * 4 + 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_LT(glm::distance(line[i * 4], points[i]), 1e-5f);
    // Between the points the curve bends smoothly: the sample after the peak is below it, not on the chord.
    EXPECT_GT(line[3].y, 0.75f);
    EXPECT_LT(line[5].y, 1.0f);
}
} // namespace
} // namespace tether
