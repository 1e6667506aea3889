// A press while a thrown ball flies: which walls take which ball, what the ball records, the yardstick
// start, the snap and the splash.

#include "game/player/RigFixture.h"
#include "game/player/StickRefusedCue.h"

using namespace tether;
using namespace tether::test;

namespace
{
// Plays out a single stick-now press, made while one ball flies and the other is stuck, and reads
// the outcome from the balls, the rig, the game state, the refusal cue and the splash objects. A
// table of cases drives the parameterised test, whose helper builds the wall and makes the throw;
// the later tests lay out their own scenes on the plain fixture. The order is the same throughout:
// place the balls, throw one, then press, because the press is about a ball already in flight.
struct StickCase
{
    const char* name;
    std::optional<SpecialAreaType> area; // the wall behind the flight; none: a plain wall
    // False throws the right ball, and the left one is then the stuck ball it flies past.
    bool throwLeft;
    // Also settles the rig and the cue: a taken ball leaves the rig idle with 0 refusals, a
    // refused one leaves it busy with 1.
    bool sticks;
    // Stays None on a refusal: a right ball over a LeftOnly wall records None, not LeftOnly.
    SpecialAreaType recorded; // the thrown ball's area kind after the press
};

class StickTest : public RigFixture, public ::testing::WithParamInterface<StickCase>
{
protected:
    // Throws `ball` up past the other one, which is stuck 2 units above it, over one big wall.
    void ThrowOverWall(const StickCase& c, Rigidbody& ball, Rigidbody& other)
    {
        AddWall("Wall", glm::vec2(0.0f, 1.0f), glm::vec2(20.0f, 20.0f), c.area);
        PlaceBall(other, glm::vec2(0.0f, 2.0f), true);
        PlaceBall(ball, glm::vec2(0.0f, 0.0f), true);
        Throw(ball, glm::vec2(0.0f, -0.5f));
        // The ball must be loose and in flight before the press, or finding it stuck afterwards
        // would prove nothing.
        ASSERT_FALSE(rig->IsIdle());
        ASSERT_FALSE(ball.IsKinematic);
    }
};

TEST_P(StickTest, WallDecidesWhetherTheBallSticks)
{
    const StickCase& c = GetParam();
    Rigidbody& ball = c.throwLeft ? *left : *right;
    Rigidbody& other = c.throwLeft ? *right : *left;
    ThrowOverWall(c, ball, other);

    // Created with the ball already in flight, so the count below belongs to the Tap and not to
    // the grab or release.
    StickRefusedCue& cue = world.CreateObject("Cue").AddComponent<StickRefusedCue>();
    Frame();
    Tap();
    EXPECT_EQ(ball.IsKinematic, c.sticks);
    EXPECT_EQ(rig->IsIdle(), c.sticks);
    EXPECT_EQ(cue.RefusedCount(), c.sticks ? 0 : 1) << "a refused stick, and only that, shows the cue";
    EXPECT_EQ(c.throwLeft ? rig->LeftRbTouchingAreaType() : rig->RightRbTouchingAreaType(), c.recorded);
    EXPECT_FALSE(rig->IsTouchDown()); // the stick-now press takes hold of nothing
    // An empty area never equals Finish, so a plain wall falls on the Gameplay side. So does Lose:
    // it takes the ball, but the state right after the press is still Gameplay.
    const bool yardstick = c.sticks && c.area == SpecialAreaType::Finish;
    EXPECT_EQ(manager->GetGameState(), yardstick ? GameState::Yardstick : GameState::Gameplay);
}

// LeftOnly, RightOnly and NonSticky are each tried with both balls, so a rule that mixed up the
// sides would fail. The closing lambda makes the name field part of the test name, so GoogleTest
// needs it unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sticking, StickTest,
    ::testing::Values(
        StickCase{"PlainWall", std::nullopt, false, true, SpecialAreaType::None},
        StickCase{"NoneArea", SpecialAreaType::None, false, true, SpecialAreaType::None},
        StickCase{"LeftOnlyTakesLeft", SpecialAreaType::LeftOnly, true, true, SpecialAreaType::LeftOnly},
        StickCase{"LeftOnlyRefusesRight", SpecialAreaType::LeftOnly, false, false, SpecialAreaType::None},
        StickCase{"RightOnlyTakesRight", SpecialAreaType::RightOnly, false, true, SpecialAreaType::RightOnly},
        StickCase{"RightOnlyRefusesLeft", SpecialAreaType::RightOnly, true, false, SpecialAreaType::None},
        StickCase{"Booster", SpecialAreaType::Booster, true, true, SpecialAreaType::Booster},
        StickCase{"NonStickyRefusesLeft", SpecialAreaType::NonSticky, true, false, SpecialAreaType::None},
        StickCase{"NonStickyRefusesRight", SpecialAreaType::NonSticky, false, false, SpecialAreaType::None},
        StickCase{"Lose", SpecialAreaType::Lose, false, true, SpecialAreaType::Lose},
        StickCase{"Finish", SpecialAreaType::Finish, true, true, SpecialAreaType::Finish}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFixture, PressOverNoWallLeavesTheBallFlying)
{
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
    StickRefusedCue& cue = world.CreateObject("Cue").AddComponent<StickRefusedCue>();
    Throw(*right, glm::vec2(0.0f, -0.5f));
    EXPECT_EQ(cue.RefusedCount(), 0) << "the grab and the release are no stick-now press";
    Tap();
    EXPECT_FALSE(rig->IsIdle());
    EXPECT_FALSE(right->IsKinematic);
    EXPECT_FALSE(rig->IsTouchDown());
    EXPECT_EQ(cue.RefusedCount(), 1);
    EXPECT_TRUE(cue.IsShowing());
    // The cast drops any part of a frame, and the 2 extra frames make up for it: a Duration of
    // 0.25 s would run 15 + 2 = 17 frames.
    Frames(static_cast<int>(cue.Duration * 60.0f) + 2);
    EXPECT_FALSE(cue.IsShowing()) << "a short cue";
}

TEST_F(RigFixture, FinishInYardstickRecordsTheAreaButChangesNoState)
{
    BoxCollider& finish =
        AddWall("Finish", glm::vec2(0.0f, 1.0f), glm::vec2(20.0f, 20.0f), SpecialAreaType::Finish);
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), false);
    // Sticks the left ball by a direct call, without a flight, to bring the game into Yardstick
    // before the throw under test.
    rig->TryStickToWall(finish, *left);
    ASSERT_EQ(manager->GetGameState(), GameState::Yardstick);
    // Counting starts after that first change to Yardstick, so 0 means the second Finish contact
    // announced nothing.
    int changes = 0;
    world.GetMessenger().Add<GameState, GameState>(
        "PostGameStateChange", ListenerKey{&changes},
        std::function<void(GameState, GameState)>([&changes](GameState, GameState) { ++changes; }));
    PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
    Throw(*right, glm::vec2(0.0f, -0.5f));
    Tap();
    EXPECT_TRUE(right->IsKinematic);
    EXPECT_EQ(rig->RightRbTouchingAreaType(), SpecialAreaType::Finish);
    EXPECT_EQ(changes, 0);
}

// The splash shows only once the 0.15 s snap has ended, for 1 s of game time.
TEST_F(RigFixture, SplashFollowsTheSnap)
{
    AddWall("Wall", glm::vec2(0.0f, 1.0f), glm::vec2(20.0f, 20.0f));
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
    Throw(*right, glm::vec2(0.0f, -0.5f));
    Tap();
    ASSERT_TRUE(right->IsKinematic);
    GameObject& splash = *rig->RightSplashParticle;
    // The ball is already kinematic here while its snap is still running, so being stuck is not
    // enough to show the splash.
    EXPECT_FALSE(splash.ActiveSelf());
    Frames(6); // 0.1 s: snapping
    EXPECT_FALSE(splash.ActiveSelf());
    Frames(6); // 0.2 s: snapped
    EXPECT_TRUE(splash.ActiveSelf());
    EXPECT_NEAR(right->Position().z, 0.0f, 1e-5f);
    // The left ball is stuck as well, but it was not thrown, so its splash stays off.
    EXPECT_FALSE(rig->LeftSplashParticle->ActiveSelf());
    // Makes 72 frames since the press, 1.2 s, just past the 0.15 s snap plus 1 s of splash.
    Frames(60);
    EXPECT_FALSE(splash.ActiveSelf());
}
} // namespace
