#pragma once
// Angles, directions, circles, nearest-point search and range mapping in world space, in single precision.
// Functions that end in a rotation or work on Euler angles use degrees; the circle functions
// (AngleOnCircle*, MoveInCircle*, PointOnCircle*, RotateByAngle) use radians. A positive rotation about z
// turns +x towards +y.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class Transform;
struct Time;

class MathHelper
{
public:
    static constexpr float kRad2Deg = 57.29578f;

    // Degrees in [-180, 180]: the angle of vec2 - vec1 from +x, negative when vec2 is below vec1.
    static float AngleBetween(const glm::vec2& vec1, const glm::vec2& vec2);
    // The same in the x-y plane of two 3-vectors; only the sign comes from z (negative when vec2 is behind).
    static float AngleBetween3D(const glm::vec3& vec1, const glm::vec3& vec2);
    // Linear and unclamped: value in [from1, to1] maps onto [from2, to2]. Needs to1 != from1.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // The unit vector from `from` towards `target`. Needs two distinct points.
    static glm::vec3 DirectionTo(const glm::vec3& from, const glm::vec3& target);
    // (y, -x, 0) when left, (-y, x, 0) otherwise; z is ignored.
    static glm::vec3 PerpendicularVector2D(const glm::vec3& vector, bool left);
    // (z, 0, -x) when left, (-z, 0, x) otherwise; y is ignored.
    static glm::vec3 PerpendicularVector3D(const glm::vec3& vector, bool left);
    // direction turned by angle degrees about z.
    static glm::vec3 RotateDirectionByAngle(const glm::vec3& direction, float angle);
    // A rotation about z whose +y axis points from target towards from (away from the target).
    static glm::quat LookAt2D(const glm::vec3& from, const glm::vec3& target);

    // Radians in [-pi, pi], in the x-y plane.
    static float AngleOnCircle(const glm::vec2& circleCenter, const glm::vec2& pointOnCircle);
    // Radians, in the x-z plane.
    static float AngleOnCircle3D(const glm::vec3& circleCenter, const glm::vec3& point);
    // The point on the circle (x-y plane, z = 0) one frame's turn (scaled delta time) past angleOnCircle;
    // angularVelocity in radians per second, clockWise turns backwards.
    static glm::vec3 MoveInCircle(const glm::vec3& circleCenter, float radius, float angleOnCircle,
                                  float angularVelocity, bool clockWise, const Time& time);
    // Unit circle in the x-z plane (y = 0) at startAngle + angle radians.
    static glm::vec3 MoveInCircleByAngle3D(const glm::vec3& circleCenter, float startAngle, float angle);
    // Unit circle in the x-y plane (z = 0).
    static glm::vec3 PointOnCircle(const glm::vec3& circleCenter, float angle);
    // Unit circle in the x-z plane (y = 0).
    static glm::vec3 PointOnCircle3D(const glm::vec3& circleCenter, float angle);
    // The x-z direction of vector turned by angle radians, always of length 1 with y = 0.
    static glm::vec3 RotateByAngle(const glm::vec3& vector, float angle);

    // The transform nearest to referencePoint among those strictly nearer than maxDistance (the earliest
    // of equals); nullptr when there is none. Every element must be a live transform.
    static Transform* GetClosest(const glm::vec3& referencePoint, const std::vector<Transform*>& objects,
                                 float maxDistance);
    // The nearest point (the earliest of equals); (-inf, -inf, -inf) for an empty list.
    static glm::vec3 GetClosest(const glm::vec3& referencePoint, const std::vector<glm::vec3>& objects);

    // Degrees in [0, 360).
    static float NormalizeAngle(float eulerAngle);
    // angle clamped to [min, max] moved by whole turns to lie within half a turn of it (not normalised).
    static float ClampAngle(float angle, float min, float max);
    // A rotation about z by the rotation's z angle rounded to a multiple of anglePrecision degrees (a tie
    // goes up); the x and y angles are dropped. Needs anglePrecision > 0.
    static glm::quat RoundRotation2D(const glm::quat& rotation, float anglePrecision);
};
} // namespace tether
