// MathHelper as tables of inputs and outputs.

#include "game/util/MathHelper.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace tether;

namespace
{
// Checks MathHelper's angle, direction, circle and closest-point functions by calling them with
// fixed inputs and comparing the results with expected values. Functions with many cases walk a
// local table in one loop; the others are called singly. The two helpers below absorb float
// rounding for vectors and rotations. Tests share no mutable state.
constexpr float kPi = std::numbers::pi_v<float>;
// Absolute tolerance for coordinates, radians and the quaternion dot product. The degree tables
// use 1e-4, since neighbouring floats near 180 are already about 1.5e-5 apart.
constexpr float kEps = 1e-5f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

// Same orientation (q and -q are one rotation).
void ExpectOrientation(const glm::quat& actual, const glm::quat& expected)
{
    // For unit quaternions the dot product is the cosine of half the angle between them. That
    // cosine is flat near 1, so a drop of 1e-5 already corresponds to about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kEps);
}
} // namespace

TEST(MathHelper, AngleBetweenIsSignedByHeight)
{
    struct Case
    {
        glm::vec2 from, to;
        float degrees;
    };
    const Case cases[] = {{{0, 0}, {0, 0}, 0.0f},  {{0, 0}, {-1, 0}, 180.0f}, {{0, 0}, {0, -1}, -90.0f},
                          {{0, 0}, {1, 1}, 45.0f}, {{0, 0}, {1, -1}, -45.0f}, {{3, 2}, {1, 2}, 180.0f},
                          {{1, 1}, {1, 4}, 90.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        EXPECT_NEAR(MathHelper::AngleBetween(c.from, c.to), c.degrees, 1e-4f);
    }
}

TEST(MathHelper, AngleBetween3DMeasuresInXYAndTakesItsSignFromZ)
{
    struct Case
    {
        glm::vec3 to;
        float degrees;
    };
    // The size comes from x and y, the sign from z: (1, -1) is 45 degrees off the x axis, and z =
    // -1 turns that into -45. z = 0 counts as positive.
    const Case cases[] = {{{0, 0, 5}, 0.0f},     // only z differs
                          {{1, -1, -1}, -45.0f}, // below and behind
                          {{1, -1, 1}, 45.0f},   // below and in front
                          {{-2, 0, 0}, 180.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(MathHelper::AngleBetween3D(glm::vec3(0.0f), c.to), c.degrees, 1e-4f);
}

TEST(MathHelper, RemapIsLinearAndUnclamped)
{
    struct Case
    {
        float value, from1, to1, from2, to2, expected;
    };
    // The fourth row has a descending target range: 1 is halfway from 0 to 2, and halfway from 6
    // to 0 is 3.
    const Case cases[] = {{5, 0, 10, 0, 100, 50},
                          {15, 0, 10, 0, 100, 150},
                          {-5, 0, 10, 0, 100, -50},
                          {1, 0, 2, 6, 0, 3},
                          {3, 2, 4, 10, 20, 15}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathHelper::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected);
}

TEST(MathHelper, DirectionToIsAUnitVectorAndNaNForOnePoint)
{
    ExpectVec(MathHelper::DirectionTo({1, 1, 1}, {4, 5, 1}), {0.6f, 0.8f, 0.0f});
    const glm::vec3 self = MathHelper::DirectionTo({2, 3, 4}, {2, 3, 4});
    // Equal points leave a zero offset to normalize. NaN fails every near comparison, so ExpectVec
    // cannot be used here.
    EXPECT_TRUE(std::isnan(self.x) && std::isnan(self.y) && std::isnan(self.z));
}

TEST(MathHelper, PerpendicularsAndRotationsAboutZ)
{
    // In 2D, true maps (x, y) to (y, -x) and drops z; in 3D it maps (x, z) to (z, -x) and drops y.
    // False gives the opposite vector.
    ExpectVec(MathHelper::PerpendicularVector2D({0, 1, 9}, true), {1, 0, 0});
    ExpectVec(MathHelper::PerpendicularVector2D({0, 1, 9}, false), {-1, 0, 0});
    ExpectVec(MathHelper::PerpendicularVector2D({1, 0, 0}, true), {0, -1, 0});
    ExpectVec(MathHelper::PerpendicularVector3D({1, 5, 2}, true), {2, 0, -1});
    ExpectVec(MathHelper::PerpendicularVector3D({1, 5, 2}, false), {-2, 0, 1});

    ExpectVec(MathHelper::RotateDirectionByAngle({1, 0, 0}, 90.0f), {0, 1, 0}); // +x towards +y
    ExpectVec(MathHelper::RotateDirectionByAngle({0, 2, 0}, 90.0f), {-2, 0, 0});
    ExpectVec(MathHelper::RotateDirectionByAngle({1, 0, 3}, -90.0f), {0, -1, 3});
}

TEST(MathHelper, LookAt2DPointsUpAwayFromTheTarget)
{
    ExpectOrientation(MathHelper::LookAt2D({0, 0, 0}, {0, -3, 0}), glm::quat(1, 0, 0, 0)); // target below
    const glm::quat above = MathHelper::LookAt2D({0, 0, 0}, {0, 3, 0});
    ExpectVec(above * glm::vec3(0, 1, 0), {0, -1, 0}); // a half turn about z
    // Checking x too rules out a half turn about x, which would also flip y but leave x alone.
    ExpectVec(above * glm::vec3(1, 0, 0), {-1, 0, 0});
    ExpectVec(MathHelper::LookAt2D({0, 0, 0}, {2, 0, 0}) * glm::vec3(0, 1, 0), {-1, 0, 0});
}

TEST(MathHelper, CircleHelpersWorkInRadians)
{
    EXPECT_NEAR(MathHelper::AngleOnCircle({0, 0}, {0, 1}), kPi / 2, kEps);
    EXPECT_NEAR(MathHelper::AngleOnCircle({1, 1}, {0, 1}), kPi, kEps);
    EXPECT_NEAR(MathHelper::AngleOnCircle3D({0, 0, 0}, {0, 5, 1}), kPi / 2, kEps); // x-z plane

    Time time;
    time.DeltaTime = 1.0f;
    // One second at pi/2 per second takes angle 0 to -pi/2, which is 2 below the centre (1, 2).
    // False goes to +pi/2, 2 above it. z becomes 0.
    ExpectVec(MathHelper::MoveInCircle({1, 2, 3}, 2.0f, 0.0f, kPi / 2, true, time), {1, 0, 0}); // backwards
    ExpectVec(MathHelper::MoveInCircle({1, 2, 3}, 2.0f, 0.0f, kPi / 2, false, time), {1, 4, 0});
    time.DeltaTime = 0.0f; // time scale 0: the point at the angle itself
    ExpectVec(MathHelper::MoveInCircle({1, 2, 3}, 2.0f, kPi, kPi / 2, true, time), {-1, 2, 0});

    ExpectVec(MathHelper::MoveInCircleByAngle3D({1, 7, 2}, kPi / 2, kPi / 2), {0, 0, 2});
    ExpectVec(MathHelper::PointOnCircle({1, 1, 5}, 0.0f), {2, 1, 0}); // radius 1, z dropped
    ExpectVec(MathHelper::PointOnCircle3D({1, 9, 1}, kPi / 2), {1, 0, 2});
    ExpectVec(MathHelper::RotateByAngle({0, 5, 2}, kPi / 2), {-1, 0, 0}); // length and y dropped
}

TEST(MathHelper, GetClosestTakesTheEarliestOfEqualsStrictlyInsideTheRange)
{
    World world;
    auto at = [&](glm::vec3 position)
    {
        Transform& t = world.CreateObject("P").GetTransform();
        t.SetPosition(position);
        return &t;
    };
    Transform* far = at({2, 0, 0});
    Transform* first = at({0, 1, 0});
    Transform* second = at({-1, 0, 0});
    // first and second are both 1 away, so list order decides between them; far is listed earlier
    // but loses on distance.
    EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, {far, first, second}, 10.0f), first);
    EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, {first, second}, 1.0f), nullptr); // exactly at maxDistance
    EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, {}, 10.0f), nullptr);

    ExpectVec(MathHelper::GetClosest({0, 0, 0}, {{3, 0, 0}, {0, 0, 1}, {1, 0, 0}}), {0, 0, 1});
    const glm::vec3 none = MathHelper::GetClosest({0, 0, 0}, std::vector<glm::vec3>{});
    // With no points the result is minus infinity in each component, which callers must check for
    // before using it.
    EXPECT_EQ(none, glm::vec3(-std::numeric_limits<float>::infinity()));
}

TEST(MathHelper, NormalizeAndClampAngles)
{
    const std::pair<float, float> normalized[] = {{-90, 270}, {720, 0},         {-720, 0},
                                                  {360, 0},   {359.5f, 359.5f}, {45, 45}};
    for (const auto& [angle, expected] : normalized)
        EXPECT_FLOAT_EQ(MathHelper::NormalizeAngle(angle), expected) << angle;

    struct Case
    {
        float angle, min, max, expected;
    };
    // An angle outside the range is shifted the shorter way round to a bound: 200 is 130 from -30
    // but 170 from 30, so it becomes 330. 350 is equivalent to -10 and stays as it is.
    const Case clamped[] = {{350, -30, 30, 350}, {200, -30, 30, 330},   {170, -30, 30, 30},
                            {10, -30, 30, 10},   {-400, -30, 30, -390}, {90, 0, 180, 90}};
    for (const Case& c : clamped)
        EXPECT_FLOAT_EQ(MathHelper::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST(MathHelper, RoundRotation2DRoundsZTiesUpAndDropsXY)
{
    // 45 / 90 = 0.5 rounds up to one step. 350 rounds to 360, the same orientation as 0, and -100
    // to -90, the same as 270.
    const std::pair<float, float> cases[] = {{44, 0}, {45, 90}, {350, 360}, {100, 90}, {-100, 270}};
    for (const auto& [z, expected] : cases)
    {
        SCOPED_TRACE(z);
        const glm::quat rounded = MathHelper::RoundRotation2D(EulerDegreesToQuat({0, 0, z}), 90.0f);
        ExpectOrientation(rounded, EulerDegreesToQuat({0, 0, expected}));
    }
    ExpectOrientation(MathHelper::RoundRotation2D(EulerDegreesToQuat({30, 0, 44}), 90.0f),
                      glm::quat(1, 0, 0, 0));
}
