#include "engine/assets/Curve.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tether;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct TweenFixture : ::testing::Test
{
    World world;
    Tweens& tweens = world.GetSystem<Tweens>();
    float value = 0.0f;
    int writes = 0;

    TweenHandle TweenValue(float end, float duration)
    {
        return tweens.To([this] { return value; },
                         [this](float v)
                         {
                             value = v;
                             ++writes;
                         },
                         end, duration);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kFrame);
    }
};
} // namespace

TEST_F(TweenFixture, ReachesTargetExactlyAtDurationAndCompletesOnce)
{
    int completed = 0;
    TweenValue(10.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(15);
    EXPECT_NEAR(value, 5.0f, 1e-4f); // half way at half the time with a linear ease
    Frames(14);
    EXPECT_LT(value, 10.0f);
    EXPECT_EQ(completed, 0);
    Frames(1); // the 30th frame of 1/60 s is 0.5 s
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    const int writesAtEnd = writes;
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(writes, writesAtEnd);
    EXPECT_EQ(tweens.PlayingCount(), 0);
}

TEST_F(TweenFixture, TransformTweensReachTheirEndsExactly)
{
    GameObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({100, 0, 0});
    GameObject& coin = world.CreateObject("Coin", &parent.GetTransform());
    Transform& transform = coin.GetTransform();
    const glm::vec3 spot(1.25f, -3.5f, 7.0f);
    tweens.Move(transform, spot, 0.3f).SetEase(Ease::OutCirc);
    tweens.Scale(transform, 0.0f, 0.5f);
    Frames(18);
    EXPECT_EQ(transform.Position(), spot);
    EXPECT_GT(transform.LocalScale().x, 0.0f);
    Frames(12);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(0.0f));

    tweens.LocalMove(transform, {0, 2, 0}, 0.1f);
    Frames(6);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(0, 2, 0));
    EXPECT_NEAR(transform.Position().x, 100.0f, 1e-4f);
}

TEST_F(TweenFixture, StartValueIsReadWhenTheTweenStartsAfterItsDelay)
{
    TweenValue(10.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    Frames(10);
    EXPECT_EQ(writes, 0); // still waiting
    value = 4.0f;         // moved by someone else during the delay
    Frames(5);            // 0.25 s: the tween starts from 4
    Frames(15);           // half of its duration
    EXPECT_NEAR(value, 7.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenFixture, KillByIdStopsOnlyThoseTweensWithoutWritingAgain)
{
    float other = 0.0f;
    TweenValue(1.0f, 1.0f).SetId("TimeTweener");
    TweenValue(2.0f, 1.0f).SetId("TimeTweener");
    tweens.To([&] { return other; }, [&](float v) { other = v; }, 5.0f, 1.0f).SetId("Other");
    Frames(10);
    EXPECT_TRUE(tweens.IsPlaying("TimeTweener"));
    const float valueAtKill = value;
    const int writesAtKill = writes;

    EXPECT_EQ(tweens.Kill("TimeTweener"), 2);
    EXPECT_FALSE(tweens.IsPlaying("TimeTweener"));
    EXPECT_TRUE(tweens.IsPlaying("Other"));
    Frames(60);
    EXPECT_EQ(value, valueAtKill); // the killed tweens keep their last value and never write again
    EXPECT_EQ(writes, writesAtKill);
    EXPECT_EQ(other, 5.0f);
    EXPECT_EQ(tweens.Kill("TimeTweener"), 0);
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEndAndCallsBack)
{
    int completed = 0;
    TweenValue(3.0f, 1.0f).SetId("Fade").OnComplete([&] { ++completed; });
    Frames(5);
    EXPECT_EQ(tweens.Kill("Fade", true), 1);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(completed, 1);
    Frames(60);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, NewTweenStartsWhereTheKilledOneLeftTheValue)
{
    // Two time-scale changes in a row: the second tween begins at whatever the first had reached.
    Time& time = world.GetTime();
    time.TimeScale = 0.2f;
    auto timeTween = [&](float target, float seconds)
    {
        tweens.Kill("TimeTweener");
        return tweens
            .To([&] { return time.TimeScale; }, [&](float v) { time.TimeScale = v; }, target, seconds)
            .SetId("TimeTweener")
            .SetUnscaled()
            .SetEase(Ease::Linear);
    };
    timeTween(1.0f, 1.0f);
    Frames(30); // half way: 0.6
    EXPECT_NEAR(time.TimeScale, 0.6f, 1e-4f);
    timeTween(0.0f, 0.6f);
    Frames(18); // 0.3 s of 0.6 s: half way from 0.6 down to 0
    EXPECT_NEAR(time.TimeScale, 0.3f, 1e-4f);
}

TEST_F(TweenFixture, UnscaledTweensAndCallsRunWhileTimeScaleIsZero)
{
    world.GetTime().TimeScale = 0.0f;
    int unscaledCalls = 0;
    int scaledCalls = 0;
    TweenValue(1.0f, 0.5f).SetUnscaled();
    float scaled = 0.0f;
    tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    tweens.DelayedCall(
        0.2f, [&] { ++unscaledCalls; }, true);
    tweens.DelayedCall(0.2f, [&] { ++scaledCalls; });
    Frames(30);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(unscaledCalls, 1);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(scaledCalls, 0);

    world.GetTime().TimeScale = 0.5f; // scaled time now runs at half speed: 0.2 s takes 24 frames
    Frames(23);
    EXPECT_EQ(scaledCalls, 0);
    Frames(1);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenFixture, TimeScaleTweenLastsItsRealDurationWhileLoweringTheScale)
{
    Time& time = world.GetTime();
    tweens.To([&] { return time.TimeScale; }, [&](float v) { time.TimeScale = v; }, 0.05f, 0.3f)
        .SetUnscaled();
    Frames(17);
    EXPECT_GT(time.TimeScale, 0.05f);
    Frames(1); // 18 frames of 1/60 s = 0.3 s of real time
    EXPECT_EQ(time.TimeScale, 0.05f);
}

TEST_F(TweenFixture, DestroyedTargetStopsTheTweenQuietly)
{
    GameObject& panel = world.CreateObject("Panel");
    int completed = 0;
    TweenValue(1.0f, 1.0f).SetTarget(panel).OnComplete([&] { ++completed; });
    GameObject& coin = world.CreateObject("Coin");
    tweens.Move(coin.GetTransform(), {5, 5, 5}, 1.0f);
    Frames(10);
    world.Destroy(panel);
    world.Destroy(coin);
    Frames(1); // destructions take effect at the end of this frame
    const int writesAtDestroy = writes;
    Frames(120);
    EXPECT_EQ(writes, writesAtDestroy);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.PlayingCount(), 0);
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens)
{
    std::vector<std::string> order;
    TweenValue(1.0f, 0.1f)
        .OnComplete(
            [&]
            {
                order.push_back("first done");
                // Chained: the next tween starts from the first one's end and runs in later frames.
                TweenValue(2.0f, 0.1f).SetId("second").OnComplete([&] { order.push_back("second done"); });
                tweens.DelayedCall(0.05f, [&] { tweens.Kill("second"); }).SetId("killer");
            });
    Frames(6);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(tweens.IsPlaying("second"));
    Frames(3); // the delayed call kills the second tween half way
    EXPECT_FALSE(tweens.IsPlaying("second"));
    EXPECT_GT(value, 1.0f);
    EXPECT_LT(value, 2.0f);
    Frames(20);
    EXPECT_EQ(order, (std::vector<std::string>{"first done"}));
}

TEST_F(TweenFixture, LoopsRestartOrYoyoAndInfiniteLoopsRunUntilKilled)
{
    int completed = 0;
    TweenValue(1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Frames(6);
    EXPECT_NEAR(value, 1.0f, 1e-4f); // end of the forward loop
    Frames(3);
    EXPECT_NEAR(value, 0.5f, 1e-4f); // half way back
    Frames(3);
    EXPECT_EQ(value, 0.0f); // a two-loop yoyo ends where it began
    EXPECT_EQ(completed, 1);

    float spin = 0.0f;
    TweenHandle forever =
        tweens.To([&] { return spin; }, [&](float v) { spin = v; }, 1.0f, 0.1f).SetLoops(-1);
    Frames(600);
    EXPECT_TRUE(forever.IsPlaying());
    forever.Kill();
    EXPECT_FALSE(forever.IsPlaying());
    forever.SetEase(Ease::InQuad).SetId("late"); // a finished tween's handle is inert
    EXPECT_FALSE(tweens.IsPlaying("late"));
}

TEST_F(TweenFixture, CurveEaseShapesTheWayAndCanReturnToTheStart)
{
    // A pulse: up to the end value half way, back to the start at the end (a scale highlight).
    const Curve pulse({CurveKey{0.0f, 0.0f, 0.0f, 0.0f}, CurveKey{0.5f, 1.0f, 0.0f, 0.0f},
                       CurveKey{1.0f, 0.0f, 0.0f, 0.0f}});
    GameObject& object = world.CreateObject("Highlighted");
    Transform& transform = object.GetTransform();
    tweens.Scale(transform, 2.0f, 1.0f).SetEase(pulse);
    Frames(30);
    EXPECT_NEAR(transform.LocalScale().x, 2.0f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(transform.LocalScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(tweens.PlayingCount(), 0);
}

TEST_F(TweenFixture, DefaultEaseAppliesToTweensThatSetNone)
{
    tweens.DefaultEase = Ease::InQuad;
    TweenValue(1.0f, 1.0f);
    Frames(30);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
}
