// The yardstick phase in a tiny level: the right ball sticks on the finish, the left ball makes the last
// throw, and the level is won once that ball no longer rises faster than 5 units per second.

#include "game/objects/FinishController.h"
#include "game/objects/YardstickController.h"
#include "game/player/RigFixture.h"

using namespace tether;
using namespace tether::test;

namespace
{
class YardstickTest : public RigFixture
{
protected:
    YardstickController* yardstick = nullptr;
    GameObject* runOut = nullptr;
    GameObject* closingWall = nullptr;
    GameObject* effect = nullptr;

    void SetUp() override
    {
        RigFixture::SetUp();
        GameObject& end = world.CreateInertObject("End");
        runOut = &world.CreateInertObject("YardstickParent", &end.GetTransform());
        runOut->SetActive(false);
        closingWall = &world.CreateInertObject("PreYardstickWall", &end.GetTransform());
        effect = &world.CreateInertObject("FinishParticle", &end.GetTransform());
        effect->SetActive(false);
        yardstick = &end.AddComponent<YardstickController>();
        yardstick->YardstickParent = runOut;
        yardstick->PreYardstickWall = closingWall;
        end.AddComponent<FinishController>().FinishParticle = effect;
        world.Activate(end);

        // The left ball stuck low, the right one thrown up past it onto the finish.
        AddWall("Finish", glm::vec2(0.0f, 2.3f), glm::vec2(10.0f, 4.0f), SpecialAreaType::Finish);
        PlaceBall(*left, glm::vec2(0.0f, 0.0f), true);
        PlaceBall(*right, glm::vec2(0.0f, -1.0f), true);
        Throw(*right, glm::vec2(0.0f, -2.0f));
        for (int i = 0; i < 60 && right->Position().y < 0.5f; ++i)
            Frame();
        ASSERT_TRUE(yardstick->IsResting(Component::Pass::Update)); // Gameplay: nothing to watch
        Tap();
        ASSERT_TRUE(right->IsKinematic);
        ASSERT_EQ(manager->GetGameState(), GameState::Yardstick);
        ASSERT_FALSE(yardstick->IsResting(Component::Pass::Update)); // woken by the announcement
        Frames(12);                                                  // the snap ends
    }

    // The last throw: the left ball pulled `pull` units straight below the finish ball.
    void LastThrow(float pull)
    {
        Grab(*left);
        DragTo(glm::vec2(right->Position()) - glm::vec2(0.0f, pull));
        Release();
    }
};

TEST_F(YardstickTest, PhaseOpensTheRunOutAndCutsTheTie)
{
    EXPECT_TRUE(runOut->ActiveSelf());
    EXPECT_FALSE(closingWall->ActiveSelf());
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_TRUE(rig->IsJointBroke());
    EXPECT_EQ(rig->GetGameObject().GetComponentInChildren<SpringJoint>(), nullptr);

    // While the rig stays idle nothing ends the phase.
    Frames(120);
    EXPECT_EQ(manager->GetGameState(), GameState::Yardstick);
    EXPECT_FALSE(yardstick->IsForceUsed());
}

// With YardstickForceModifier 1 the throw (mass 5, gravity off, F x 5) pulled to the leash leaves at about
// 9 units per second up: the level is won only when drag has brought its rise down to 5.
TEST_F(YardstickTest, FastRiseWinsOnceItSlowsToTheThreshold)
{
    config->YardstickForceModifier = 1.0f;
    LastThrow(2.0f);
    ASSERT_FALSE(rig->IsIdle());
    ASSERT_EQ(rig->SelectedRigidbody(), left);
    EXPECT_FALSE(left->UseGravity);
    EXPECT_GT(left->Velocity().y, YardstickController::kWinRiseSpeed);

    float lastRise = left->Velocity().y;
    int frames = 0;
    while (manager->GetGameState() == GameState::Yardstick && frames < 600)
    {
        lastRise = left->Velocity().y;
        Frame();
        ++frames;
    }
    ASSERT_EQ(manager->GetGameState(), GameState::GameOverWin);
    EXPECT_GT(frames, 5);                                    // it took drag some time
    EXPECT_GT(lastRise, YardstickController::kWinRiseSpeed); // still too fast the frame before
    EXPECT_LE(left->Velocity().y, YardstickController::kWinRiseSpeed);
    EXPECT_TRUE(left->IsKinematic); // frozen where it is
    EXPECT_EQ(manager->Progress.Level, 1);
}

// Pulled 1 unit the throw (F x 5 x 0.6 on mass 5) leaves at 3 units per second: won on the frame after the
// throw was seen.
TEST_F(YardstickTest, SlowRiseWinsOnTheNextFrame)
{
    LastThrow(1.0f);
    ASSERT_FALSE(rig->IsIdle());
    EXPECT_TRUE(yardstick->IsForceUsed()); // seen on the frame of the release
    EXPECT_EQ(manager->GetGameState(), GameState::Yardstick);
    Frame();
    EXPECT_EQ(manager->GetGameState(), GameState::GameOverWin);
    EXPECT_TRUE(left->IsKinematic);
}
// Outside the phase the update rests; the state leaving the phase rests it, enabling it again wakes it
// (the state may have changed unheard), and the announcement of a new phase wakes it.
TEST_F(YardstickTest, UpdateRestsOutsideThePhaseAndWakesForIt)
{
    constexpr Component::Pass kUpdate = Component::Pass::Update;
    EXPECT_FALSE(yardstick->IsResting(kUpdate));
    manager->OnLevelLose();
    EXPECT_TRUE(yardstick->IsResting(kUpdate));
    yardstick->SetEnabled(false);
    yardstick->SetEnabled(true);
    EXPECT_FALSE(yardstick->IsResting(kUpdate));
    Frame();
    EXPECT_TRUE(yardstick->IsResting(kUpdate));
}

// The controller keeps the game's state from its announcements: one made while it was off is not heard,
// so it asks again once it is back. Here the level was lost meanwhile, and the throw ends nothing.
TEST_F(YardstickTest, AStateChangedWhileOffIsAskedForAgain)
{
    yardstick->SetEnabled(false);
    manager->OnLevelLose();
    yardstick->SetEnabled(true);
    LastThrow(1.0f);
    Frames(3);
    EXPECT_FALSE(yardstick->IsForceUsed());
    EXPECT_FALSE(left->IsKinematic);
    EXPECT_EQ(manager->GetGameState(), GameState::GameOverLose);
}
} // namespace
