// The release: the impulse over the pull distance, the launches the anchor's area changes, the zero-length
// release, and the one slow-motion moment of a throw.

#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"
#include "game/player/RigFixture.h"

#include <glm/geometric.hpp>

#include <cmath>

using namespace tether;
using namespace tether::test;

namespace
{
constexpr glm::vec2 kAnchor{0.0f, 4.0f};

bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

struct ForceCase
{
    const char* name;
    float pull;  // release distance between the balls, in units of R
    float force; // expected impulse, in units of F
};

class LaunchForceTest : public RigFixture, public ::testing::WithParamInterface<ForceCase>
{
};

// The anchor (left) is stuck at kAnchor; the right ball is stuck below it at `pull` + 1 units, so that the
// leash (the grab distance) lets the finger put it exactly `pull` units below the anchor at z = 0.
TEST_P(LaunchForceTest, ImpulseGrowsWithThePullAndIsNotCappedBeyondR)
{
    const float r = config->RigidbodiesMaxDistance;
    const float pull = GetParam().pull * r;
    PlaceBall(*left, kAnchor, true);
    PlaceBall(*right, kAnchor - glm::vec2(0.0f, pull + 1.0f), true);
    Frame();

    Grab(*right);
    DragTo(kAnchor - glm::vec2(0.0f, pull));
    ASSERT_NEAR(glm::distance(right->Position(), left->Position()), pull, 1e-4f);
    Release();

    ASSERT_FALSE(rig->IsIdle());
    EXPECT_FALSE(right->IsKinematic);
    const glm::vec3 momentum = right->Velocity() * right->Mass;
    EXPECT_NEAR(momentum.y, GetParam().force * config->MaxForce, 1e-3f); // thrown toward the anchor, +y
    EXPECT_NEAR(momentum.x, 0.0f, 1e-4f);
    EXPECT_TRUE(left->IsKinematic); // the anchor stays stuck
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchForceTest,
                         ::testing::Values(ForceCase{"HalfR", 0.5f, 0.5f}, ForceCase{"AtR", 1.0f, 1.0f},
                                           ForceCase{"TwiceR", 2.0f, 1.5f}, ForceCase{"ThreeR", 3.0f, 2.0f},
                                           ForceCase{"FourR", 4.0f, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFixture, ReleaseExactlyOnTheOtherBallLaunchesNothing)
{
    PlaceBall(*left, kAnchor, true);
    PlaceBall(*right, kAnchor - glm::vec2(0.0f, 1.0f), true);
    Frame();
    const std::size_t hapticsBefore = world.GetSystem<Haptics>().Requests().size();

    Grab(*right);
    DragTo(kAnchor);
    // The touch plane's depth leaves the held ball a hair off z = 0; bring the anchor onto it exactly, so
    // that the release finds no direction to throw along.
    left->SetPosition(right->Position());
    Frame();
    ASSERT_EQ(right->Position(), left->Position());
    Release();
    Frames(30);

    EXPECT_TRUE(rig->IsIdle());
    EXPECT_FALSE(rig->IsTouchDown());
    EXPECT_TRUE(right->IsKinematic);
    EXPECT_EQ(right->Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(IsFinite(right->Position()));
    EXPECT_TRUE(IsFinite(left->Position()));
    EXPECT_EQ(world.GetSystem<Haptics>().Requests().size(), hapticsBefore);

    // The rig still plays: with both balls stuck on one spot either may be grabbed and thrown again.
    Throw(*right, kAnchor - glm::vec2(0.0f, 1.0f));
    EXPECT_FALSE(rig->IsIdle());
    ASSERT_NE(rig->SelectedRigidbody(), nullptr);
    EXPECT_GT(rig->SelectedRigidbody()->Velocity().y, 0.0f);
}

// ---- The anchor's area changes the launch ----

struct AnchorCase
{
    const char* name;
    std::optional<SpecialAreaType> area; // the wall the anchor (left) sticks on; none: a plain wall
    bool bothThrown;
    float speedInF; // the thrown ball's speed in units of F / mass, pulled R
};

class AnchorAreaLaunchTest : public RigFixture, public ::testing::WithParamInterface<AnchorCase>
{
};

TEST_P(AnchorAreaLaunchTest, AnchorAreaDecidesWhatIsThrown)
{
    const AnchorCase& c = GetParam();
    BoxCollider& wall = AddWall("AnchorWall", kAnchor, glm::vec2(1.0f), c.area);
    PlaceBall(*left, kAnchor, false);
    const float r = config->RigidbodiesMaxDistance;
    PlaceBall(*right, kAnchor - glm::vec2(0.0f, r + 1.0f), true); // the grab's leash lets a pull of R stay R
    rig->TryStickToWall(wall, *left);                             // the anchor sticks where it is
    Frames(12);                                                   // the snap ends
    ASSERT_TRUE(left->IsKinematic);

    Throw(*right, kAnchor - glm::vec2(0.0f, r));
    const float expected = c.speedInF * config->MaxForce;
    EXPECT_NEAR(right->Velocity().y, expected, 1e-3f);
    EXPECT_EQ(rig->IsBoostMovement(), c.bothThrown);
    if (c.bothThrown)
    {
        EXPECT_FALSE(left->IsKinematic);
        EXPECT_NEAR(left->Velocity().y, expected, 1e-3f); // the same impulse along the same direction
        EXPECT_TRUE(rig->BoostTrialParticles[0]->ActiveSelf());
        EXPECT_FALSE(rig->DefaultTrialParticles[0]->ActiveSelf());
    }
    else
        EXPECT_TRUE(left->IsKinematic);

    const bool finish = c.area == SpecialAreaType::Finish;
    EXPECT_EQ(right->UseGravity, !finish);
    EXPECT_EQ(right->Mass, finish ? InputManager::kFinishMass : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Launch, AnchorAreaLaunchTest,
                         ::testing::Values(AnchorCase{"PlainWall", std::nullopt, false, 1.0f},
                                           AnchorCase{"LeftOnly", SpecialAreaType::LeftOnly, false, 1.0f},
                                           AnchorCase{"Lose", SpecialAreaType::Lose, false, 1.0f},
                                           AnchorCase{"Booster", SpecialAreaType::Booster, true, 1.5f},
                                           // impulse F x 5 x 0.6 on a ball of mass 5
                                           AnchorCase{"Finish", SpecialAreaType::Finish, false, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Slow motion ----

TEST_F(RigFixture, ThrowPlaysOneSlowMotionMomentOnceTheBallIsSlow)
{
    config->UseSlowMo = true;
    config->SlowMoThreshold = 2.0f;
    PlaceBall(*left, kAnchor, true);
    PlaceBall(*right, kAnchor - glm::vec2(0.0f, 1.0f), true);
    Frame();
    Throw(*right, kAnchor - glm::vec2(0.0f, 1.5f));
    const double launched = world.GetTime().ScaledTime;

    int slowFrames = 0;
    double firstSlow = -1.0;
    for (int i = 0; i < 600; ++i)
    {
        Frame();
        if (world.GetTime().TimeScale == InputManager::kSlowMoTimeScale)
        {
            if (slowFrames == 0)
                firstSlow = world.GetTime().ScaledTime;
            ++slowFrames;
        }
    }
    ASSERT_GT(slowFrames, 0);
    EXPECT_GE(firstSlow - launched,
              InputManager::kSlowMoArmDelay - 1e-4); // armed only 0.3 s after the launch
    // 0.1 s of game time at scale 0.2 is 0.5 s of real time: about 30 frames, one moment only.
    EXPECT_NEAR(slowFrames, 30, 2);
    EXPECT_EQ(world.GetTime().TimeScale, 1.0f);
    EXPECT_FALSE(rig->IsIdle()); // still hanging in flight, no wall anywhere: no second moment came
}

// A restart or the menu tears the rig down mid-throw: its slow motion, or its return to normal speed, ends
// with it. A time scale that someone else set last (the tutorial's near-freeze) is left alone.
TEST_F(RigFixture, SlowMotionEndsWithItsRig)
{
    enum class At
    {
        SlowMotion,
        ReturnTween,
        AnotherScaleSetLater
    };
    for (At at : {At::SlowMotion, At::ReturnTween, At::AnotherScaleSetLater})
    {
        SCOPED_TRACE(static_cast<int>(at));
        if (at != At::SlowMotion)
            BuildRig(); // the last one went with its teardown
        config->UseSlowMo = true;
        PlaceBall(*left, kAnchor, true);
        PlaceBall(*right, kAnchor - glm::vec2(0.0f, 1.0f), true);
        Frame();
        Throw(*right, kAnchor - glm::vec2(0.0f, 1.5f));
        for (int i = 0; i < 600 && world.GetTime().TimeScale != InputManager::kSlowMoTimeScale; ++i)
            Frame();
        ASSERT_EQ(world.GetTime().TimeScale, InputManager::kSlowMoTimeScale);
        Tweens& tweens = world.GetSystem<Tweens>();
        if (at == At::ReturnTween)
        {
            for (int i = 0; i < 60 && !tweens.IsPlaying(TimeManager::kTweenId); ++i)
                Frame();
            ASSERT_TRUE(tweens.IsPlaying(TimeManager::kTweenId));
            Frame();
            ASSERT_LT(world.GetTime().TimeScale, 1.0f);
        }
        if (at == At::AnotherScaleSetLater)
            TimeManager::Instance(world).SetTimeScale(0.05f, 0.0f);

        world.Destroy(rig->GetGameObject());
        Frame();
        const float expected = at == At::AnotherScaleSetLater ? 0.05f : 1.0f;
        EXPECT_EQ(world.GetTime().TimeScale, expected);
        EXPECT_FALSE(tweens.IsPlaying(TimeManager::kTweenId));
        Frames(30);
        EXPECT_EQ(world.GetTime().TimeScale, expected); // nothing brings the slow motion back
        TimeManager::Instance(world).SetTimeScale(1.0f, 0.0f);
    }
}

// ---- Trails ----

// A booster launch shows the boost trails until, at least 0.2 s after the launch, a ball starts to fall.
TEST_F(RigFixture, BoostTrailsReturnToDefaultOnceABallFalls)
{
    BoxCollider& booster = AddWall("Booster", kAnchor, glm::vec2(1.0f), SpecialAreaType::Booster);
    PlaceBall(*left, kAnchor, false);
    PlaceBall(*right, kAnchor - glm::vec2(0.0f, 1.5f), true);
    rig->TryStickToWall(booster, *left);
    Frames(12);
    Throw(*right, kAnchor - glm::vec2(0.0f, 1.0f));
    ASSERT_TRUE(rig->IsBoostMovement());
    GameObject& boost = *rig->BoostTrialParticles[0];
    GameObject& normal = *rig->DefaultTrialParticles[0];
    const double launched = world.GetTime().ScaledTime;

    for (int i = 0; i < 300 && left->Velocity().y > 0.0f && right->Velocity().y > 0.0f; ++i)
    {
        EXPECT_TRUE(boost.ActiveSelf());
        EXPECT_FALSE(normal.ActiveSelf());
        Frame();
    }
    ASSERT_GT(world.GetTime().ScaledTime - launched, InputManager::kTrailReturnDelay); // rose long enough
    Frame(); // the frame after a ball turns down switches them back
    EXPECT_FALSE(boost.ActiveSelf());
    EXPECT_TRUE(normal.ActiveSelf());
}
