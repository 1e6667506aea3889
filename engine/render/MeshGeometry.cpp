// The built-in meshes as surfaces of revolution and quads, and the rope tube along its smoothed line.
#include "engine/render/MeshGeometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tether
{
namespace
{
// ---- Shape pieces ----

void AddQuad(MeshData& mesh, const glm::vec3& corner, const glm::vec3& u, const glm::vec3& v)
{
    // corner, corner + u, corner + u + v, corner + v, counter-clockwise about cross(u, v).
    const glm::vec3 normal = glm::normalize(glm::cross(u, v));
    const auto base = static_cast<std::uint32_t>(mesh.Vertices.size());
    mesh.Vertices.push_back({corner, normal});
    mesh.Vertices.push_back({corner + u, normal});
    mesh.Vertices.push_back({corner + u + v, normal});
    mesh.Vertices.push_back({corner + v, normal});
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Two triangles for each quad between consecutive rings of segments + 1 vertices from base (a, b along
// ring r, c, d above them on ring r + 1): (a, c, b) and (b, c, d), or mirrored (a, b, c) and (b, d, c).
void StitchRings(MeshData& mesh, std::uint32_t base, std::size_t rings, int segments, bool mirrored)
{
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rings; ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        {
            const std::uint32_t a = base + r * ring + s;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + ring;
            const std::uint32_t d = c + 1;
            if (mirrored)
                mesh.Indices.insert(mesh.Indices.end(), {a, b, c, b, d, c});
            else
                mesh.Indices.insert(mesh.Indices.end(), {a, c, b, b, c, d});
        }
}

MeshData BuildBox()
{
    MeshData mesh;
    const float h = 0.5f;
    AddQuad(mesh, {-h, -h, -h}, {0, 2 * h, 0}, {2 * h, 0, 0}); // -Z (faces the viewer)
    AddQuad(mesh, {-h, -h, h}, {2 * h, 0, 0}, {0, 2 * h, 0});  // +Z
    AddQuad(mesh, {-h, -h, -h}, {0, 0, 2 * h}, {0, 2 * h, 0}); // -X
    AddQuad(mesh, {h, -h, -h}, {0, 2 * h, 0}, {0, 0, 2 * h});  // +X
    AddQuad(mesh, {-h, -h, -h}, {2 * h, 0, 0}, {0, 0, 2 * h}); // -Y
    AddQuad(mesh, {-h, h, -h}, {0, 0, 2 * h}, {2 * h, 0, 0});  // +Y
    return mesh;
}

MeshData BuildQuad()
{
    MeshData mesh;
    AddQuad(mesh, {-0.5f, -0.5f, 0.0f}, {0, 1, 0}, {1, 0, 0}); // normal -Z
    return mesh;
}

// A surface of revolution about Y: profile points (radius, height) with their normals' (radial, vertical)
// parts, from the bottom up.
struct ProfilePoint
{
    float radius;
    float height;
    float normalRadial;
    float normalUp;
};

void AddRevolution(MeshData& mesh, const std::vector<ProfilePoint>& profile, int slices)
{
    const auto base = static_cast<std::uint32_t>(mesh.Vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= slices; ++s)
        {
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(slices);
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            mesh.Vertices.push_back(
                {{p.radius * c, p.height, p.radius * sn},
                 glm::normalize(glm::vec3(p.normalRadial * c, p.normalUp, p.normalRadial * sn))});
        }
    // Angle grows from +X toward +Z, so (up, around) winds outward.
    StitchRings(mesh, base, profile.size(), slices, false);
}

void AddHemisphereProfile(std::vector<ProfilePoint>& profile, float centreY, bool top, int stacks)
{
    for (int i = 0; i <= stacks; ++i)
    {
        // Bottom cap: from the pole (-90 deg) to the equator; top cap: from the equator to the pole.
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        const float angle =
            top ? t * glm::half_pi<float>() : -glm::half_pi<float>() + t * glm::half_pi<float>();
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        profile.push_back({0.5f * c, centreY + 0.5f * s, c, s});
    }
}

MeshData BuildSphere()
{
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const int stacks = 18;
    for (int i = 0; i <= stacks; ++i)
    {
        const float angle = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / stacks;
        profile.push_back({0.5f * std::cos(angle), 0.5f * std::sin(angle), std::cos(angle), std::sin(angle)});
    }
    AddRevolution(mesh, profile, 28);
    return mesh;
}

MeshData BuildCapsule()
{
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    AddHemisphereProfile(profile, -0.5f, false, 8);
    AddHemisphereProfile(profile, 0.5f, true, 8);
    AddRevolution(mesh, profile, 24);
    return mesh;
}

MeshData BuildCylinder()
{
    MeshData mesh;
    AddRevolution(mesh, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, 24);
    // Flat caps: rings of the rim to the centre, with the cap's own normal.
    for (const float y : {-1.0f, 1.0f})
    {
        const auto centre = static_cast<std::uint32_t>(mesh.Vertices.size());
        const glm::vec3 normal(0, y, 0);
        mesh.Vertices.push_back({{0, y, 0}, normal});
        const int slices = 24;
        for (int s = 0; s <= slices; ++s)
        {
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / slices;
            mesh.Vertices.push_back({{0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, normal});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s)
        {
            const std::uint32_t a = centre + 1 + s;
            if (y > 0)
                mesh.Indices.insert(mesh.Indices.end(), {centre, a + 1, a});
            else
                mesh.Indices.insert(mesh.Indices.end(), {centre, a, a + 1});
        }
    }
    return mesh;
}
} // namespace

MeshData BuildMesh(MeshShape shape)
{
    switch (shape)
    {
        case MeshShape::Sphere:
            return BuildSphere();
        case MeshShape::Box:
            return BuildBox();
        case MeshShape::Capsule:
            return BuildCapsule();
        case MeshShape::Cylinder:
            return BuildCylinder();
        case MeshShape::Quad:
            return BuildQuad();
    }
    return BuildBox();
}

void AppendTube(const std::vector<glm::vec3>& line, float radius, int sides, MeshData& out)
{
    if (line.size() < 2 || radius <= 0.0f)
        return;
    sides = std::max(3, sides);
    const auto base = static_cast<std::uint32_t>(out.Vertices.size());

    // Rotation-minimising frames: carry the normal along, removing its part along each new tangent, so
    // the tube never twists.
    auto tangentAt = [&](std::size_t i)
    {
        const glm::vec3 ahead = line[std::min(i + 1, line.size() - 1)];
        const glm::vec3 behind = line[i > 0 ? i - 1 : 0];
        const glm::vec3 d = ahead - behind;
        const float length = glm::length(d);
        return length > 1e-6f ? d / length : glm::vec3(1, 0, 0);
    };
    glm::vec3 tangent = tangentAt(0);
    glm::vec3 normal = std::abs(tangent.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        tangent = tangentAt(i);
        normal = normal - tangent * glm::dot(normal, tangent);
        const float length = glm::length(normal);
        normal =
            length > 1e-6f ? normal / length : glm::normalize(glm::cross(tangent, glm::vec3(0, 1, 0.3f)));
        const glm::vec3 binormal = glm::cross(tangent, normal);
        for (int s = 0; s <= sides; ++s)
        {
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(sides);
            const glm::vec3 direction = normal * std::cos(angle) + binormal * std::sin(angle);
            out.Vertices.push_back({line[i] + direction * radius, direction});
        }
    }
    // (around, along) = (binormal side, tangent): cross gives the outward normal.
    StitchRings(out, base, line.size(), sides, true);
}
} // namespace tether
