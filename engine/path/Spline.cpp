// Spline: evaluation and slicing, the arc-length table, the follower.
//
//   ---- Spline ----
//   ---- SplineReparam ----
//   ---- SplineFollow ----

#include "engine/path/Spline.h"

#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace tether
{
// ---- Spline ----

void Spline::Describe(Fields<Spline>& fields)
{
    fields.Add("ControlPoints", &Spline::ControlPoints);
}

void Spline::SetControlPoint(int index, const glm::vec3& positionWorld)
{
    TETHER_ASSERT(index >= 0, "a control point index is 0 or more");
    const auto at = static_cast<std::size_t>(index);
    // Setting index 4 of a two-point spline makes five points: 2 and 3 stay copies of point 1, and
    // 4 is then overwritten. In an empty spline the gap takes the new position.
    if (at >= ControlPoints.size())
        ControlPoints.resize(at + 1, ControlPoints.empty() ? positionWorld : ControlPoints.back());
    ControlPoints[at] = positionWorld;
}

glm::vec3 Spline::Evaluate(int curveIndex, float t) const
{
    const int count = ControlPointCount();
    if (count == 0)
        return glm::vec3(0.0f);
    if (count == 1)
        return ControlPoints[0];
    curveIndex = std::clamp(curveIndex, 0, count - 2);
    t = std::clamp(t, 0.0f, 1.0f);
    // Catmull-Rom with the end tangents made by mirroring the neighbour.
    auto at = [&](int i) { return ControlPoints[static_cast<std::size_t>(i)]; };
    const glm::vec3 p1 = at(curveIndex);
    const glm::vec3 p2 = at(curveIndex + 1);
    // An end curve lacks a neighbour, so one is made by mirroring. The tangent at p1, (p2 - p0) /
    // 2, then becomes p2 - p1, and a spline of two points is a straight line.
    const glm::vec3 p0 = curveIndex > 0 ? at(curveIndex - 1) : 2.0f * p1 - p2;
    const glm::vec3 p3 = curveIndex + 2 < count ? at(curveIndex + 2) : 2.0f * p2 - p1;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

glm::vec3 Spline::Evaluate(float u) const
{
    const int curves = CurveCount();
    if (curves == 0)
        return Evaluate(0, 0.0f);
    u = std::clamp(u, 0.0f, static_cast<float>(curves));
    // At u = CurveCount() floor names a curve past the last. With three points, u = 2 therefore
    // becomes curve 1 at t = 1, the last point.
    const int curve = std::min(static_cast<int>(std::floor(u)), curves - 1);
    return Evaluate(curve, u - static_cast<float>(curve));
}

std::vector<glm::vec3> Spline::Slice(int curveIndex, float t) const
{
    std::vector<glm::vec3> points = ControlPoints;
    if (CurveCount() == 0)
        return points;
    curveIndex = std::clamp(curveIndex, 0, CurveCount() - 1);
    points.insert(points.begin() + curveIndex + 1, Evaluate(curveIndex, t));
    return points;
}

Spline& Spline::CreateCopy() const
{
    World& world = GetWorld();
    const Transform& transform = GetTransform();
    GameObject& object = world.CreateObject(GetGameObject().GetName() + " copy", transform.Parent());
    object.GetTransform().SetLocalPosition(transform.LocalPosition());
    object.GetTransform().SetLocalRotation(transform.LocalRotation());
    Spline& copy = object.AddComponent<Spline>();
    // The points are in world space, so the copy traces the same curve whatever the new object's
    // pose.
    copy.ControlPoints = ControlPoints;
    return copy;
}

// ---- SplineReparam ----

void SplineReparam::Init(const Spline& spline)
{
    // The leading 0 puts sample k at index k: three points make 2 curves and 65 entries. With no
    // curves the table stays at that single 0, for which both conversions return 0.
    _lengths.assign(1, 0.0f);
    const int samples = spline.CurveCount() * kSamplesPerCurve;
    glm::vec3 previous = spline.Evaluate(0.0f);
    for (int k = 1; k <= samples; ++k)
    {
        const glm::vec3 point = spline.Evaluate(static_cast<float>(k) / kSamplesPerCurve);
        _lengths.push_back(_lengths.back() + glm::distance(previous, point));
        previous = point;
    }
}

float SplineReparam::DistanceToT(float distance) const
{
    if (_lengths.size() < 2 || distance <= 0.0f)
        return 0.0f;
    if (distance >= _lengths.back())
        return static_cast<float>(_lengths.size() - 1) / kSamplesPerCurve;
    // distance is above 0 and below the total here, so k is at least 1 and _lengths[k] exists.
    // Taking the first length strictly greater steps past stretches of zero length, such as those
    // between coincident points.
    const auto above = std::upper_bound(_lengths.begin(), _lengths.end(), distance);
    const auto k = static_cast<std::size_t>(above - _lengths.begin()); // _lengths[k - 1] <= distance < [k]
    const float span = _lengths[k] - _lengths[k - 1];
    // With lengths 0, 0.5, 1.5 and more after them, distance 1 gives k = 2 and f = 0.5, so the
    // result is 1.5 / 32, about 0.047.
    const float f = span > 0.0f ? (distance - _lengths[k - 1]) / span : 0.0f;
    return (static_cast<float>(k - 1) + f) / kSamplesPerCurve;
}

// The inverse of DistanceToT, linear between the same samples: with the lengths 0, 0.5, 1.5, u =
// 1.5 / 32 reads back as distance 1.
float SplineReparam::TToDistance(float u) const
{
    if (_lengths.size() < 2 || u <= 0.0f)
        return 0.0f;
    const float sample = u * kSamplesPerCurve;
    const auto k = static_cast<std::size_t>(std::floor(sample));
    // The last sample has no successor to interpolate towards, so from there on the answer is the
    // full length.
    if (k + 1 >= _lengths.size())
        return _lengths.back();
    return _lengths[k] + (_lengths[k + 1] - _lengths[k]) * (sample - static_cast<float>(k));
}

// ---- SplineFollow ----

void SplineFollow::Describe(Fields<SplineFollow>& fields)
{
    fields.Add("Spline", &SplineFollow::Spline);
    fields.Add("Speed", &SplineFollow::Speed);
    fields.Add("Offset", &SplineFollow::Offset);
    fields.Add("Loop", &SplineFollow::Loop);
}

// Steps in distance, not in the parameter: Offset is turned into a length, advanced, and turned
// back. Adding to Offset directly would make the object faster on long curves than on short ones.
void SplineFollow::Update()
{
    // The member named Spline hides the type inside this class, hence the qualified name.
    const tether::Spline* spline = Spline.Get();
    if (!spline || spline->CurveCount() == 0)
        return;
    _reparam.Init(*spline); // the spline may have been edited; a few dozen samples a frame
    float distance = _reparam.TToDistance(Offset) + Speed * GetWorld().GetTime().DeltaTime;
    // On a length of 10, distance 10.3 continues at 0.3, which keeps the overshoot. The length
    // test avoids fmod by zero, which yields NaN. Without Loop, DistanceToT holds the object at
    // the end.
    if (Loop && _reparam.Length() > 0.0f)
        distance = std::fmod(distance, _reparam.Length());
    Offset = _reparam.DistanceToT(distance);
    GetTransform().SetPosition(spline->Evaluate(Offset));
}
} // namespace tether
