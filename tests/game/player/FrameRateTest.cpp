// The rig plays the same game at any frame rate: the same scripted throws, timed in real seconds and fed
// at 30, 60, 144 and 600 frames a second, give the same flights, sticks, slow motion and watchdog release.

#include "game/player/RigFixture.h"

#include <glm/geometric.hpp>

#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
// What one run of the script left behind.
struct Outcome
{
    std::vector<glm::vec3> stuckAt; // the right ball where each tap stuck it
    bool idle = false;
    bool slowMoSeen = false;
    float timeScale = 0.0f;
    bool watchdogFreedBoth = false;
};

// One fixture per frame rate; the script runs on real seconds, whatever the frame time.
class ScriptedRun : public RigFixture
{
public:
    void TestBody() override {}

    Outcome Play(float frameSeconds)
    {
        SetUp();
        config->UseSlowMo = true;
        AddWall("Wall", glm::vec2(0.0f, 5.0f), glm::vec2(4.0f, 7.0f)); // x from -2 to 2, y from 1.5
        PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
        PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
        Frame();

        // Two throws of the right ball, each stuck by a tap, then a throw left to fly until the
        // watchdog frees the rig. Times are multiples of 1/60 s: the physics steps' own grid.
        struct Throw
        {
            double grab, release, tap; // seconds from the start; tap < 0: no tap
            glm::vec2 pull;            // where the held ball is taken, from the anchor
        };
        const Throw script[] = {{0.1, 0.5, 0.9, {0.4f, -1.6f}},
                                {1.5, 1.9, 2.35, {-0.6f, -1.2f}},
                                {3.0, 3.4, -1.0, {1.9f, -0.3f}}};
        Outcome outcome;
        const double start = world.GetTime().UnscaledTime;
        const double end = 6.0;
        for (double t = 0.0; t < end; t = world.GetTime().UnscaledTime - start)
        {
            pointer->Frame.Down = false;
            for (const Throw& th : script)
            {
                const glm::vec3 anchor = left->Position();
                if (t >= th.grab && t < th.grab + 0.05)
                    FingerDownAt(ScreenOf(right->GetTransform().Position()));
                else if (t >= th.grab + 0.05 && t < th.release)
                    FingerDownAt(ScreenOf(glm::vec3(glm::vec2(anchor) + th.pull, kPlaneZ)));
                else if (th.tap >= 0.0 && t >= th.tap && t < th.tap + 0.05)
                    FingerDownAt(glm::vec2(270.0f, 480.0f));
            }
            const bool wasFlying = !rig->IsIdle();
            world.Frame(frameSeconds);
            if (wasFlying && rig->IsIdle() && right->IsKinematic)
                outcome.stuckAt.push_back(right->Position());
            outcome.slowMoSeen = outcome.slowMoSeen || world.GetTime().TimeScale < 1.0f;
            outcome.watchdogFreedBoth = outcome.watchdogFreedBoth || rig->IsBoostMovement();
        }
        outcome.idle = rig->IsIdle();
        outcome.timeScale = world.GetTime().TimeScale;
        return outcome;
    }
};
} // namespace

TEST(FrameRate, SameScriptedThrowsGiveTheSameGameAtAnyFrameRate)
{
    const Outcome reference = ScriptedRun().Play(1.0f / 60.0f);
    ASSERT_EQ(reference.stuckAt.size(), 2u) << "both taps stick at 60 frames a second";
    EXPECT_TRUE(reference.slowMoSeen);
    EXPECT_TRUE(reference.watchdogFreedBoth);
    for (const float rate : {30.0f, 144.0f, 600.0f})
    {
        SCOPED_TRACE(rate);
        const Outcome run = ScriptedRun().Play(1.0f / rate);
        ASSERT_EQ(run.stuckAt.size(), reference.stuckAt.size());
        for (std::size_t i = 0; i < run.stuckAt.size(); ++i)
            EXPECT_LT(glm::distance(run.stuckAt[i], reference.stuckAt[i]), 0.05f) << "stick " << i;
        EXPECT_EQ(run.slowMoSeen, reference.slowMoSeen);
        EXPECT_EQ(run.watchdogFreedBoth, reference.watchdogFreedBoth);
        EXPECT_EQ(run.idle, reference.idle);
        EXPECT_EQ(run.timeScale, reference.timeScale);
    }
}
