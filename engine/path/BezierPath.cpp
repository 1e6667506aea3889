/*
 * Edits and evaluates a chain of cubic segments in which neighbours share an anchor.
 * AddSegmentToEnd and SetPoint finish in NotifyChanged, which raises the version before firing the
 * event, so a listener already reads the new number.
 */
#include "engine/path/BezierPath.h"

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace tether
{
void BezierPath::Describe(Fields<BezierPath>& fields)
{
    fields.Add("Points", &BezierPath::Points);
    fields.Add("GlobalNormalsAngle", &BezierPath::GlobalNormalsAngle);
    fields.Add("OnChanged", &BezierPath::OnChanged);
}

void BezierPath::AddSegmentToEnd(const glm::vec3& anchorWorld)
{
    // On an empty path the start is the new anchor itself, giving four equal points. Otherwise,
    // from (0, 0, 0) to (3, 0, 0) the controls land at x = 1 and x = 2.
    const glm::vec3 last = Points.empty() ? anchorWorld : Points.back();
    if (Points.empty())
        Points.push_back(anchorWorld);
    Points.push_back(last + (anchorWorld - last) / 3.0f);
    Points.push_back(last + (anchorWorld - last) * (2.0f / 3.0f));
    Points.push_back(anchorWorld);
    NotifyChanged();
}

void BezierPath::SetPoint(int i, const glm::vec3& positionWorld)
{
    TETHER_ASSERT(i >= 0 && i < NumPoints(),
                  "SetPoint: the index must name an existing point (0..NumPoints-1)");
    Points[static_cast<std::size_t>(i)] = positionWorld;
    NotifyChanged();
}

glm::vec3 BezierPath::Evaluate(int segment, float t) const
{
    // Without a full segment the answer is the first point, or the object's position when there
    // are no points.
    if (NumSegments() == 0)
        return Points.empty() ? GetTransform().Position() : Points.front();
    segment = std::clamp(segment, 0, NumSegments() - 1);
    t = std::clamp(t, 0.0f, 1.0f);
    const auto at = [&](int k) { return Points[static_cast<std::size_t>(3 * segment + k)]; };
    const float u = 1.0f - t;
    return u * u * u * at(0) + 3.0f * u * u * t * at(1) + 3.0f * u * t * t * at(2) + t * t * t * at(3);
}

void BezierPath::NotifyChanged()
{
    ++_version;
    OnChanged.Invoke();
}
} // namespace tether
