// TimeManager: immediate and tweened time-scale changes, the "TimeTweener" kill rule, and the fixed step
// following the scale so that physics keeps its steps per real second.

#include "game/camera/TimeManager.h"

#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDefaultStep = 0.02f;

class StepCounter final : public Component
{
    TETHER_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.GetTime().FixedDeltaTime = kDefaultStep;
        world.GetTime().TimeScale = 0.5f; // the first frame puts it back to 1
        manager = &world.CreateObject("TimeManager").AddComponent<TimeManager>();
        Frames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kFrame);
    }
    float Scale() { return world.GetTime().TimeScale; }
    float Step() { return world.GetTime().FixedDeltaTime; }
    // The fixed step always follows the scale (the default itself at 0).
    void ExpectStepFollowsScale()
    {
        const float scale = Scale();
        EXPECT_FLOAT_EQ(Step(), scale == 0.0f ? kDefaultStep : kDefaultStep * scale) << "scale " << scale;
    }

    World world;
    TimeManager* manager = nullptr;
};
} // namespace

TEST_F(TimeManagerTest, FirstFrameResetsTheScaleAndReadsTheDefaultStep)
{
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(manager->DefaultFixedDeltaTime(), kDefaultStep);
}

TEST_F(TimeManagerTest, DropNowThenReturnOverRealTime)
{
    manager->SetTimeScale(0.2f, 0.0f);
    manager->SetTimeScale(1.0f, 0.3f); // same frame: starts from 0.2
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    ExpectStepFollowsScale();

    float last = Scale();
    for (int frame = 1; frame < 18; ++frame)
    {
        Frames(1);
        EXPECT_GT(Scale(), last);
        EXPECT_LT(Scale(), 1.0f);
        ExpectStepFollowsScale();
        last = Scale();
    }
    Frames(1); // 0.3 s of real time, however slow game time ran meanwhile
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Step(), kDefaultStep);
    EXPECT_FALSE(world.GetSystem<Tweens>().IsPlaying(TimeManager::kTweenId));
}

TEST_F(TimeManagerTest, ImmediateCallKillsTheRunningTween)
{
    manager->SetTimeScale(0.1f, 1.0f);
    Frames(10);
    manager->SetTimeScale(0.7f, 0.0f);
    EXPECT_FALSE(world.GetSystem<Tweens>().IsPlaying(TimeManager::kTweenId));
    Frames(60);
    EXPECT_FLOAT_EQ(Scale(), 0.7f); // never overwritten again
    ExpectStepFollowsScale();
}

TEST_F(TimeManagerTest, SecondTweenStartsWhereTheFirstHadGot)
{
    manager->SetTimeScale(0.0f, 1.0f);
    Frames(15);
    const float reached = Scale();
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    manager->SetTimeScale(1.0f, 0.5f);
    EXPECT_EQ(Scale(), reached); // killed without completing; the new one reads it at its start
    Frames(1);
    EXPECT_GT(Scale(), reached);
    EXPECT_LT(Scale(), 1.0f);
    Frames(30);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeManagerTest, ZeroScaleKeepsTheDefaultStep)
{
    manager->SetTimeScale(0.0f, 0.0f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Step(), kDefaultStep);

    manager->SetTimeScale(1.0f, 0.0f);
    manager->SetTimeScale(0.0f, 0.25f);
    Frames(15);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Step(), kDefaultStep);
}

TEST_F(TimeManagerTest, PhysicsStepsPerRealSecondStayConstant)
{
    StepCounter& counter = world.CreateObject("Counter").AddComponent<StepCounter>();
    Frames(1); // started
    auto stepsOverOneSecond = [&]
    {
        counter.steps = 0;
        Frames(60);
        return counter.steps;
    };
    const int normal = stepsOverOneSecond();
    EXPECT_EQ(normal, 50); // 1 s / 0.02 s

    manager->SetTimeScale(0.2f, 0.0f);
    EXPECT_EQ(stepsOverOneSecond(), normal);

    manager->SetTimeScale(1.0f, 0.5f); // through a tween
    EXPECT_EQ(stepsOverOneSecond(), normal);

    // The scale alone, without the proportional step, would slow physics down.
    world.GetTime().TimeScale = 0.2f;
    EXPECT_EQ(stepsOverOneSecond(), 10);
}
