/*
 * Stateless helpers for angles, directions, circles and nearest points. Units differ between them:
 * the angle-between, look-at, normalising, clamping and rounding functions and
 * RotateDirectionByAngle work in degrees, while the circle functions and RotateByAngle work in
 * radians. Angles must be converted when a result passes from one group to the other.
 */
#include "game/util/MathHelper.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tether
{
namespace
{
// Degrees in [0, 180]; 0 when either vector is (nearly) zero.
template <class V> float UnsignedAngle(const V& from, const V& to)
{
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1 for parallel vectors, where acos would return
    // NaN.
    const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * MathHelper::kRad2Deg;
}

glm::quat AboutZ(float degrees)
{
    return EulerDegreesToQuat(glm::vec3(0.0f, 0.0f, degrees));
}
} // namespace

float MathHelper::AngleBetween(const glm::vec2& vec1, const glm::vec2& vec2)
{
    // The unsigned angle cannot tell up from down, so the sign comes from y: from (0, 0), the
    // point (0, 1) gives 90, (0, -1) gives -90 and (-1, 0) gives 180.
    const float sign = vec2.y < vec1.y ? -1.0f : 1.0f;
    return sign * UnsignedAngle(glm::vec2(1.0f, 0.0f), vec2 - vec1);
}

float MathHelper::AngleBetween3D(const glm::vec3& vec1, const glm::vec3& vec2)
{
    const float sign = vec2.z < vec1.z ? -1.0f : 1.0f;
    const glm::vec3 planar(vec2.x - vec1.x, vec2.y - vec1.y, 0.0f);
    return sign * UnsignedAngle(glm::vec3(1.0f, 0.0f, 0.0f), planar);
}

// Linear and not clamped: mapping 0..10 to 0..1 turns 5 into 0.5 and 20 into 2. from1 and to1 must
// differ, since their difference is the divisor.
float MathHelper::Remap(float value, float from1, float to1, float from2, float to2)
{
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

// The two points must differ; equal ones give a zero length and a result of NaN.
glm::vec3 MathHelper::DirectionTo(const glm::vec3& from, const glm::vec3& target)
{
    const glm::vec3 d = target - from;
    return d / glm::length(d);
}

glm::vec3 MathHelper::PerpendicularVector2D(const glm::vec3& vector, bool left)
{
    return left ? glm::vec3(vector.y, -vector.x, 0.0f) : glm::vec3(-vector.y, vector.x, 0.0f);
}

glm::vec3 MathHelper::PerpendicularVector3D(const glm::vec3& vector, bool left)
{
    return left ? glm::vec3(vector.z, 0.0f, -vector.x) : glm::vec3(-vector.z, 0.0f, vector.x);
}

glm::vec3 MathHelper::RotateDirectionByAngle(const glm::vec3& direction, float angle)
{
    return AboutZ(angle) * direction;
}

// Theta is the direction from target back to from, so after the quarter turn is taken off the
// local down axis faces target. With target straight below, theta is 90 and the rotation is 0.
glm::quat MathHelper::LookAt2D(const glm::vec3& from, const glm::vec3& target)
{
    const float theta = std::atan2(from.y - target.y, from.x - target.x) * kRad2Deg;
    return AboutZ(theta - 90.0f);
}

float MathHelper::AngleOnCircle(const glm::vec2& circleCenter, const glm::vec2& pointOnCircle)
{
    return std::atan2(pointOnCircle.y - circleCenter.y, pointOnCircle.x - circleCenter.x);
}

float MathHelper::AngleOnCircle3D(const glm::vec3& circleCenter, const glm::vec3& point)
{
    return std::atan2(point.z - circleCenter.z, point.x - circleCenter.x);
}

// The advanced angle is not handed back, so a caller that wants continuous motion must advance its
// own. From angle 0 with velocity 2 and a DeltaTime of 0.5, the point lies at 1 radian, or -1 when
// clockwise.
glm::vec3 MathHelper::MoveInCircle(const glm::vec3& circleCenter, float radius, float angleOnCircle,
                                   float angularVelocity, bool clockWise, const Time& time)
{
    const float sign = clockWise ? -1.0f : 1.0f;
    const float a = angleOnCircle + sign * angularVelocity * time.DeltaTime;
    return glm::vec3(circleCenter.x + std::cos(a) * radius, circleCenter.y + std::sin(a) * radius, 0.0f);
}

glm::vec3 MathHelper::MoveInCircleByAngle3D(const glm::vec3& circleCenter, float startAngle, float angle)
{
    const float a = startAngle + angle;
    return glm::vec3(circleCenter.x + std::cos(a), 0.0f, circleCenter.z + std::sin(a));
}

// The circle has radius 1 and the result lies at z 0, whatever the centre's z.
glm::vec3 MathHelper::PointOnCircle(const glm::vec3& circleCenter, float angle)
{
    return glm::vec3(circleCenter.x + std::cos(angle), circleCenter.y + std::sin(angle), 0.0f);
}

glm::vec3 MathHelper::PointOnCircle3D(const glm::vec3& circleCenter, float angle)
{
    return glm::vec3(circleCenter.x + std::cos(angle), 0.0f, circleCenter.z + std::sin(angle));
}

// Only the direction in the x-z plane survives: the result has length 1 and y 0, so (0, 5, 2)
// turned by 0 gives (0, 0, 1).
glm::vec3 MathHelper::RotateByAngle(const glm::vec3& vector, float angle)
{
    const float a0 = std::atan2(vector.z, vector.x);
    return glm::vec3(std::cos(a0 + angle), 0.0f, std::sin(a0 + angle));
}

Transform* MathHelper::GetClosest(const glm::vec3& referencePoint, const std::vector<Transform*>& objects,
                                  float maxDistance)
{
    Transform* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Transform* object : objects)
    {
        const float d = glm::distance(object->Position(), referencePoint);
        // Both tests are strict: an object at exactly maxDistance is left out, and the first of
        // equally near ones wins. Null is returned when none qualifies. The entries themselves
        // must not be null.
        if (d < best && d < maxDistance)
        {
            best = d;
            closest = object;
        }
    }
    return closest;
}

glm::vec3 MathHelper::GetClosest(const glm::vec3& referencePoint, const std::vector<glm::vec3>& objects)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // An empty list returns this negative infinity in each component, so callers must rule that
    // out before using the point.
    glm::vec3 closest(-kInf);
    float best = kInf;
    for (const glm::vec3& point : objects)
    {
        const float d = glm::distance(point, referencePoint);
        if (d < best)
        {
            best = d;
            closest = point;
        }
    }
    return closest;
}

// For example, -90 becomes 270 and 725 becomes 5.
float MathHelper::NormalizeAngle(float eulerAngle)
{
    const float r = std::fmod(eulerAngle, 360.0f); // truncated: keeps the dividend's sign
    return r < 0.0f ? r + 360.0f : r;
}

// Moves the limits by whole turns to the copy around angle, then clamps there, without normalising
// the result. For 300 with limits -30 and 30, the window starts at -180, turns is 1 and the limits
// become 330 and 390, so the result is 330; 350 would stay as it is.
float MathHelper::ClampAngle(float angle, float min, float max)
{
    const float windowStart = (min + max) * 0.5f - 180.0f;
    const int turns = static_cast<int>(std::floor((angle - windowStart) / 360.0f));
    const float offset = static_cast<float>(turns * 360);
    return std::min(std::max(angle, min + offset), max + offset); // no precondition on min <= max
}

// Keeps only the rotation about z and snaps it to a multiple of anglePrecision, which must not be
// 0. With 45, an angle of 50 lies between 45 and 90 and becomes 45; a tie such as 67.5 goes up to
// 90 because the comparison is strict.
glm::quat MathHelper::RoundRotation2D(const glm::quat& rotation, float anglePrecision)
{
    const float z = NormalizeAngle(QuatToEulerDegrees(rotation).z);
    const float lower = std::floor(z / anglePrecision) * anglePrecision;
    const float upper = std::ceil(z / anglePrecision) * anglePrecision;
    const float chosen = std::abs(lower - z) < std::abs(upper - z) ? lower : upper;
    return AboutZ(chosen);
}
} // namespace tether
