#pragma once
// A path of cubic Bezier segments, in world space. Points run anchor, control, control, anchor, control,
// control, anchor...: segment s uses points 3s to 3s + 3. A new path is one segment two units long along x
// through the world origin. Every edit bumps Version and fires OnChanged, so that whatever is built
// from the path (a mesh, a follower's table) knows to rebuild.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace tether
{
class BezierPath final : public Component
{
    TETHER_COMPONENT(BezierPath)

public:
    // world space
    std::vector<glm::vec3> Points{
        {-1.0f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    float GlobalNormalsAngle = 0.0f; // degrees the path's normals are turned about its tangent
    EventHook OnChanged;

    static void Describe(Fields<BezierPath>& fields);

    int NumPoints() const { return static_cast<int>(Points.size()); }
    int NumSegments() const { return Points.size() < 4 ? 0 : (NumPoints() - 1) / 3; }
    // Appends a segment ending at anchorWorld; its two controls sit a third and two thirds of the way.
    void AddSegmentToEnd(const glm::vec3& anchorWorld);
    // Moves point i and notifies.
    void SetPoint(int i, const glm::vec3& positionWorld);
    // The point of segment s at t in [0, 1] (both clamped).
    glm::vec3 Evaluate(int segment, float t) const;
    std::uint64_t Version() const { return _version; }

private:
    void NotifyChanged();

    std::uint64_t _version = 0;
};
} // namespace tether
