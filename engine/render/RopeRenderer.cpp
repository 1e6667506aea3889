/*
 * Names the rope's fields for reflection and turns a coarse line of points into a smooth one.
 * SmoothLine is static and works only on its arguments.
 */
#include "engine/render/RopeRenderer.h"

#include <algorithm>

namespace tether
{
void RopeRenderer::Describe(Fields<RopeRenderer>& fields)
{
    fields.Add("Rope", &RopeRenderer::Rope);
    fields.Add("Points", &RopeRenderer::Points);
    fields.Add("Radius", &RopeRenderer::Radius);
    fields.Add("Sides", &RopeRenderer::Sides);
    fields.Add("Subdivisions", &RopeRenderer::Subdivisions);
    fields.Inherit<MaterialRenderer>();
}

void RopeRenderer::SmoothLine(const std::vector<glm::vec3>& points, int subdivisions,
                              std::vector<glm::vec3>& out)
{
    // out must not be the same vector as points, or this would empty the input.
    out.clear();
    const std::size_t count = points.size();
    if (count < 2)
    {
        out = points;
        return;
    }
    const int steps = std::max(1, subdivisions);
    // Three points with 4 steps give 2 * 4 + 1 = 9 samples.
    out.reserve((count - 1) * static_cast<std::size_t>(steps) + 1);
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        // Uniform Catmull-Rom through p1..p2, with the ends mirrored so the curve starts and stops on them.
        const glm::vec3& p1 = points[i];
        const glm::vec3& p2 = points[i + 1];
        const glm::vec3 p0 = i > 0 ? points[i - 1] : p1 * 2.0f - p2;
        const glm::vec3 p3 = i + 2 < count ? points[i + 2] : p2 * 2.0f - p1;
        // t stops short of 1 (0, 0.25, 0.5, 0.75 for 4 steps): the next span starts on that point,
        // so none is doubled.
        for (int s = 0; s < steps; ++s)
        {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float t2 = t * t;
            const float t3 = t2 * t;
            out.push_back(0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(points.back());
}
} // namespace tether
