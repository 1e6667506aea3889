#pragma once
// A smooth curve through control points (Catmull-Rom, passing through every point), in world space.
// Curve i runs from control point i to i + 1 as its parameter goes from 0 to 1; the global parameter
// u in [0, count - 1] is curve floor(u) at u - floor(u). Beside it: an arc-length table that turns a
// distance along the spline into a global parameter, and a follower that travels along it.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class Spline final : public Component
{
    TETHER_COMPONENT(Spline)

public:
    std::vector<glm::vec3> ControlPoints; // world space

    static void Describe(Fields<Spline>& fields);

    int ControlPointCount() const { return static_cast<int>(ControlPoints.size()); }
    int CurveCount() const { return ControlPointCount() < 2 ? 0 : ControlPointCount() - 1; }
    // Sets point `index`; an index past the end appends (filling the gap with copies of the last point).
    void SetControlPoint(int index, const glm::vec3& positionWorld);

    // The point of curve `curveIndex` at parameter t in [0, 1] (clamped); the single point, or the origin,
    // for a spline of fewer than two points.
    glm::vec3 Evaluate(int curveIndex, float t) const;
    // The point at global parameter u in [0, CurveCount()] (clamped).
    glm::vec3 Evaluate(float u) const;
    // The control points with the point of curve `curveIndex` at t inserted after point curveIndex: the
    // spline cut in two there, as count + 1 points (the cut point belongs to both halves).
    std::vector<glm::vec3> Slice(int curveIndex, float t) const;
    // A new object beside this one ("<name> copy", same parent and pose) with a Spline of the same points
    // and nothing else.
    Spline& CreateCopy() const;
};

// Arc lengths of a spline sampled at kSamplesPerCurve points per curve, for constant-speed travel.
class SplineReparam
{
public:
    static constexpr int kSamplesPerCurve = 32;

    // Samples the spline as it is now (call again after it changes).
    void Init(const Spline& spline);
    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    // The global parameter at `distance` world units from the start (clamped to the ends).
    float DistanceToT(float distance) const;
    // The distance from the start to global parameter u.
    float TToDistance(float u) const;

private:
    std::vector<float> _lengths; // cumulative length at each sample, sample k at u = k / kSamplesPerCurve
};

// Moves its object along a spline at Speed world units per second of scaled time; Offset is the global
// parameter it stands at.
class SplineFollow final : public Component
{
    TETHER_COMPONENT(SplineFollow)

public:
    Ref<tether::Spline> Spline;
    float Speed = 1.0f;  // world units per second
    float Offset = 0.0f; // global parameter of the current position
    bool Loop = true;    // past the end, start again from the beginning

    static void Describe(Fields<SplineFollow>& fields);

private:
    void Update() override;
    SplineReparam _reparam;
};
} // namespace tether
