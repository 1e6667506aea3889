// SmoothDamp: a critically damped approach with no overshoot that stands still when no time passes;
// Random.InsideUnitSphere: points inside the unit sphere, reproducible from the seed.

#include "engine/core/SmoothDamp.h"

#include "engine/core/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

TEST(SmoothDamp, ApproachesWithoutOvershootAndSettles)
{
    glm::vec3 position(0.0f);
    glm::vec3 velocity(0.0f);
    const glm::vec3 target(10.0f, -4.0f, 2.0f);
    float previousDistance = glm::distance(position, target);
    for (int frame = 0; frame < 120; ++frame)
    {
        position = SmoothDamp(position, target, velocity, 0.3f, 1.0f / 60.0f);
        const float distance = glm::distance(position, target);
        EXPECT_LE(distance, previousDistance + 1e-5f) << "frame " << frame;
        EXPECT_GE(glm::dot(target - position, target), -1e-4f) << "overshot in frame " << frame;
        previousDistance = distance;
    }
    EXPECT_LT(previousDistance, 0.01f); // two seconds is several smoothing times
}

TEST(SmoothDamp, AboutHalfWayAfterOneSmoothingTimeFromRest)
{
    // A critically damped spring with omega = 2 / smoothTime starting at rest covers 1 - 3 e^-2 = 59 %
    // of the way in one smoothing time.
    glm::vec3 position(0.0f);
    glm::vec3 velocity(0.0f);
    for (int frame = 0; frame < 30; ++frame)
        position = SmoothDamp(position, glm::vec3(1.0f, 0.0f, 0.0f), velocity, 0.5f, 1.0f / 60.0f);
    EXPECT_NEAR(position.x, 1.0f - 3.0f * std::exp(-2.0f), 0.01f);
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing)
{
    glm::vec3 velocity(3.0f, 0.0f, 0.0f);
    const glm::vec3 result = SmoothDamp(glm::vec3(1.0f), glm::vec3(5.0f), velocity, 0.3f, 0.0f);
    EXPECT_EQ(result, glm::vec3(1.0f));
    EXPECT_EQ(velocity, glm::vec3(3.0f, 0.0f, 0.0f));
}

TEST(RandomInsideUnitSphere, StaysInsideFillsTheVolumeAndRepeatsPerSeed)
{
    Random a(7);
    Random b(7);
    int outerHalf = 0; // points beyond radius 0.5: 7/8 of the volume
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i)
    {
        const glm::vec3 p = a.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        ASSERT_EQ(p, b.InsideUnitSphere());
        outerHalf += glm::length(p) > 0.5f ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<float>(outerHalf) / kDraws, 7.0f / 8.0f, 0.03f);
}
