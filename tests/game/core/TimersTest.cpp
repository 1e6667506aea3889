// QVTime, OnceInSeconds and the delayed call, against the World's clocks.

#include "engine/core/World.h"
#include "game/core/DelayedCall.h"
#include "game/core/OnceInSeconds.h"
#include "game/core/QVTime.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tether;

namespace
{
// What TimeFromNow gives for a timer that is not set: below every finite difference, so it cannot
// pass for a real one.
constexpr float kNegativeInfinity = -std::numeric_limits<float>::infinity();

// A hand-made clock reading, so the timers can be checked at exact moments without running a
// World.
Time At(double scaled, double unscaled = 0.0)
{
    Time time;
    time.ScaledTime = scaled;
    time.UnscaledTime = unscaled;
    return time;
}

class Owner final : public Component
{
    TETHER_COMPONENT(Owner)
};
} // namespace

TEST(QVTime, FreshSetAndResetTimers)
{
    QVTime timer;
    EXPECT_FALSE(timer.IsSet());
    EXPECT_EQ(timer.TimeFromNow(At(5.0)), kNegativeInfinity);
    EXPECT_TRUE(timer.Passed(At(0.0))); // a fresh moment is 0

    timer.Set(2.0f);
    EXPECT_TRUE(timer.IsSet());
    EXPECT_EQ(static_cast<float>(timer), 2.0f);
    EXPECT_FALSE(timer.Passed(At(1.5)));
    EXPECT_TRUE(timer.Passed(At(2.0))); // at the moment itself
    // The sign tells the side: 1.5 - 2.0 = -0.5 before the moment, 3.0 - 2.0 = 1.0 after it.
    EXPECT_FLOAT_EQ(timer.TimeFromNow(At(1.5)), -0.5f);
    EXPECT_FLOAT_EQ(timer.TimeFromNow(At(3.0)), 1.0f);

    timer.Reset();
    EXPECT_FALSE(timer.IsSet());
    EXPECT_EQ(timer.TimeFromNow(At(3.0)), kNegativeInfinity);
    // Reset leaves -1 where a fresh timer holds 0; both read as not set.
    EXPECT_EQ(static_cast<float>(timer), -1.0f);
}

TEST(OnceInSeconds, PassesAtMostOncePerInterval)
{
    struct Call
    {
        double clock;
        bool passes;
    };
    // A refused call does not restart the interval; a pass at clock 0 reads as nothing passed yet.
    const Call scaled[] = {{1.0, true}, {1.1, false}, {1.25, true}, {1.4, false}, {1.46, true}};
    // At 1.25 the last pass is 0.25 s old, so it passes. At 1.4 only 0.15 s have gone by. At 1.46
    // it is 0.21 s since 1.25, though just 0.06 s since the refused call.
    OnceInSeconds limiter(0.2f);
    for (const Call& call : scaled)
    {
        SCOPED_TRACE(call.clock);
        // The real clock stands at 100 throughout, so a limiter that read it would refuse
        // everything after the first pass.
        EXPECT_EQ(limiter.Check(At(call.clock, 100.0)), call.passes);
    }

    OnceInSeconds fromZero(0.2f);
    EXPECT_TRUE(fromZero.Check(At(0.0)));
    EXPECT_TRUE(fromZero.Check(At(0.0)));

    OnceInSeconds real(0.2f, false); // reads the real clock only
    EXPECT_TRUE(real.Check(At(0.0, 1.0)));
    // The scaled clock leaps 50 s but the real one moves 0.1 s, so the call is refused.
    EXPECT_FALSE(real.Check(At(50.0, 1.1)));
    EXPECT_TRUE(real.Check(At(0.0, 1.2)));
}

TEST(DelayedCall, RunsOnceAfterScaledSecondsAndEndsWithItsOwner)
{
    World world;
    Owner& owner = world.CreateObject("Owner").AddComponent<Owner>();
    int calls = 0;
    DelayedCall::Invoke(
        owner, [&calls] { ++calls; }, 0.5f);

    world.GetTime().TimeScale = 0.0f; // held while game time stands still
    for (int i = 0; i < 60; ++i)
        world.Frame(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);

    world.GetTime().TimeScale = 1.0f;
    // 29 frames are about 0.483 s, just short of the 0.5 s delay; the 30 after them go well past
    // it and would show a repeated call.
    for (int i = 0; i < 29; ++i)
        world.Frame(1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 30; ++i)
        world.Frame(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);

    DelayedCall::Invoke(
        owner, [&calls] { ++calls; }, 0.1f);
    // Switched off and on again before any frame runs; the 0.5 s that follow are five times the
    // delay, so a surviving call would show.
    owner.GetGameObject().SetActive(false);
    owner.GetGameObject().SetActive(true);
    for (int i = 0; i < 30; ++i)
        world.Frame(1.0f / 60.0f);
    EXPECT_EQ(calls, 1); // the deactivation dropped it
}
