// The interface over a played level (the rig test level built in code): a button over a ball keeps the
// press from the rig, the in-game display's last-shot notice, tap meter and coin point, and the tutorial's
// stages over a scripted first level.

#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Message.h"
#include "game/player/RigFixture.h"
#include "game/ui/GUIGameplayPanel.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialManager.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// The rig level with a canvas and an event system.
class RigUiTest : public RigFixture
{
protected:
    GameObject* canvas = nullptr;

    RigUiTest()
    {
        world.CreateObject("EventSystem").AddComponent<EventSystem>();
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A UI object pinned at the bottom-left corner with its centre at a screen point (pixels; scale 0.5).
    GameObject& AddAt(const char* name, const glm::vec2& screen, const glm::vec2& sizeUnits)
    {
        GameObject& object = world.CreateObject(name, &canvas->GetTransform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.AnchorMin = rect.AnchorMax = glm::vec2(0.0f);
        rect.AnchoredPosition = screen * 2.0f;
        rect.Size = sizeUnits;
        return object;
    }

    void Announce(GameState state)
    {
        world.GetMessenger().Broadcast<GameState, GameState>(Message::PostGameStateChange, state,
                                                             manager->GetGameState());
    }
};
} // namespace

TEST_F(RigUiTest, AButtonOverABallTakesThePressAndTheRigGrabsNothing)
{
    PlaceBall(*left, glm::vec2(0.0f, 0.0f), true);
    PlaceBall(*right, glm::vec2(1.0f, 0.0f), true);
    Frame();
    GameObject& cover = AddAt("Pause", ScreenOf(right->GetTransform().Position()), glm::vec2(160.0f));
    Image& image = cover.AddComponent<Image>();
    int clicks = 0;
    cover.AddComponent<Button>().OnClick.AddListener([&] { ++clicks; });

    Grab(*right);
    EXPECT_FALSE(rig->IsTouchDown());
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rig->IsIdle()); // nothing was thrown
    EXPECT_TRUE(right->IsKinematic);

    // The same press with the button out of the way grabs the ball.
    image.RaycastTarget = false;
    Frame();
    Grab(*right);
    EXPECT_TRUE(rig->IsTouchDown());
    EXPECT_EQ(rig->SelectedRigidbody(), right);
    Release();
    EXPECT_EQ(clicks, 1);
}

// ---- In-game display ----

namespace
{
class DisplayTest : public RigUiTest
{
protected:
    GUIGameplayPanel* display = nullptr;
    GameObject* notice = nullptr;
    Image* meter = nullptr;
    GameObject* meterPanel = nullptr;

    DisplayTest()
    {
        GameObject& object = world.CreateInertObject("Display", &canvas->GetTransform());
        display = &object.AddComponent<GUIGameplayPanel>();
        notice = &world.CreateInertObject("LastShot", &object.GetTransform());
        notice->SetActive(false);
        meterPanel = &world.CreateInertObject("TapMeter", &object.GetTransform());
        meter = &world.CreateInertObject("Fill", &meterPanel->GetTransform()).AddComponent<Image>();
        meter->RaycastTarget = false; // it fills the screen here, having no rectangle of its own
        display->LastShotPanel = notice;
        display->TapMeterPanel = meterPanel;
        display->TapMeterProgressImage = meter;
        display->GemsCountText =
            &world.CreateInertObject("Count", &object.GetTransform()).AddComponent<Text>();
        world.Activate(object);
    }
};
} // namespace

TEST_F(DisplayTest, LastShotNoticeComesWithTheYardstickAndGoesWithTheNextFlight)
{
    PlaceBall(*left, glm::vec2(0.0f, 0.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, -1.0f), false);
    Frame();
    EXPECT_TRUE(display->IsResting(Component::Pass::Update)) << "no notice to hide";

    Announce(GameState::Yardstick); // wakes the panel
    EXPECT_TRUE(notice->ActiveSelf());
    Frames(3); // the rig is idle: the notice stays
    EXPECT_TRUE(notice->ActiveSelf());
    Announce(GameState::Gameplay); // other states leave it alone
    EXPECT_TRUE(notice->ActiveSelf());

    Grab(*right);
    DragTo(glm::vec2(0.0f, -2.0f));
    EXPECT_TRUE(notice->ActiveSelf()); // holding is still idle
    Release();                         // the launch: the first moving frame hides it
    EXPECT_FALSE(rig->IsIdle());
    EXPECT_FALSE(notice->ActiveSelf());

    // Entering the yardstick while a ball is still moving: hidden again in the next update.
    Announce(GameState::Yardstick);
    EXPECT_TRUE(notice->ActiveSelf());
    Frame();
    EXPECT_FALSE(notice->ActiveSelf());
    Frame();
    EXPECT_TRUE(display->IsResting(Component::Pass::Update));
}

TEST_F(DisplayTest, TapMeterStartsEmptyAndCoinsShowTheBalance)
{
    display->SetTapMeter(1.7f);
    EXPECT_EQ(meter->GetFillAmount(), 1.0f); // clamped by the image
    display->SetTapMeterActive(false);
    EXPECT_FALSE(meterPanel->ActiveSelf());
    display->SetTapMeter(0.6f);
    display->SetTapMeterActive(true);
    EXPECT_TRUE(meterPanel->ActiveSelf());
    EXPECT_EQ(meter->GetFillAmount(), 0.0f);

    manager->AddCoins(12);
    EXPECT_EQ(display->GemsCountText->GetText(), "12");
    manager->Progress.coins = 1234567;
    display->OnShow();
    EXPECT_EQ(display->GemsCountText->GetText(), "1234567");
    display->UpdateLevelProgres(0.25f);
    EXPECT_EQ(display->DesiredLevelProgress(), 0.25f);
}

TEST_F(DisplayTest, CoinPointIsTheTouchPlaneUnderTheIconLiftedOrTheLiftAloneOnAMiss)
{
    // The icon over the world point (2, 3) of the touch plane (front face z = 1).
    const glm::vec3 onPlane(2.0f, 3.0f, kPlaneZ);
    GameObject& icon = AddAt("CoinIcon", ScreenOf(onPlane), glm::vec2(80.0f));
    display->CoinIcon = &icon.GetTransform();
    const glm::vec3 point = display->GetCoinPanelPos();
    EXPECT_NEAR(point.x, 2.0f, 1e-3f);
    EXPECT_NEAR(point.y, 3.1f, 1e-3f);
    EXPECT_NEAR(point.z, kPlaneZ, 1e-3f);

    // The plane farther than 100 units along the ray: the zero point, lifted.
    camera->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -150.0f));
    const glm::vec3 missed = display->GetCoinPanelPos();
    EXPECT_EQ(missed, glm::vec3(0.0f, 0.1f, 0.0f));
}

// ---- Tutorial ----

namespace
{
class TutorialTest : public RigUiTest
{
protected:
    TutorialManager* tutorial = nullptr;
    TutorialHandController* hand = nullptr;
    GameObject* pullHint = nullptr;
    GameObject* stickHint = nullptr;
    GameObject* handView = nullptr;

    void SetUp() override
    {
        // Built before the first Gameplay, as the interface is in the main scene.
        GameObject& root = world.CreateInertObject("Tutorial", &canvas->GetTransform());
        tutorial = &root.AddComponent<TutorialManager>();
        pullHint = &Hint(root, "PullHint");
        stickHint = &Hint(root, "StickHint");
        tutorial->L0P0 = pullHint;
        tutorial->L0P1 = stickHint;
        GameObject& controller = world.CreateInertObject("HandController", &root.GetTransform());
        hand = &controller.AddComponent<TutorialHandController>();
        handView = &Hint(controller, "Hand");
        hand->Hand = handView;
        hand->PressDelay = 0.2f;
        hand->ReleaseDelay = 0.2f;
        hand->BetweenAnimsDelay = 0.2f;
        world.Activate(root);
        AddWall("Wall", glm::vec2(0.0f, 2.0f), glm::vec2(20.0f, 20.0f));
        RigFixture::SetUp(); // Menu, then Gameplay on level index 0
    }
    GameObject& Hint(GameObject& parent, const char* name)
    {
        GameObject& object = world.CreateInertObject(name, &parent.GetTransform());
        object.SetActive(false);
        return object;
    }
    float TimeScale() { return world.GetTime().TimeScale; }
    // Frames until the tutorial reaches `stage`, at most `limit`.
    bool RunUntilStage(int stage, int limit = 600)
    {
        for (int i = 0; i < limit && tutorial->Stage() != stage; ++i)
            Frame();
        return tutorial->Stage() == stage;
    }
};
} // namespace

TEST_F(TutorialTest, FirstLevelRunsThroughItsStages)
{
    // Stage 0 from the Gameplay entry: the pull hint, and the hand pressing on the right ball.
    ASSERT_EQ(tutorial->Stage(), 0);
    EXPECT_TRUE(pullHint->ActiveSelf());
    EXPECT_TRUE(handView->ActiveSelf());
    EXPECT_TRUE(hand->IsRepeating());
    EXPECT_EQ(hand->GetTransform().Position(), right->GetTransform().Position());
    Frames(30); // the hand moves toward its end point, below the left ball by the drag length
    EXPECT_LT(hand->GetTransform().Position().y, right->GetTransform().Position().y);

    // The launch: stage 1, hint and hand gone.
    Throw(*right,
          glm::vec2(left->GetTransform().Position()) + glm::vec2(0.0f, -config->RigidbodiesMaxDistance));
    ASSERT_FALSE(rig->IsIdle());
    Frame();
    ASSERT_EQ(tutorial->Stage(), 1);
    EXPECT_FALSE(pullHint->ActiveSelf());
    EXPECT_FALSE(handView->ActiveSelf());
    EXPECT_FALSE(hand->IsRepeating());
    EXPECT_EQ(TimeScale(), 1.0f);

    // The ball slows below 5 units per second: time nearly stops and the stick hint shows.
    ASSERT_TRUE(RunUntilStage(2));
    EXPECT_LT(glm::length(right->Velocity()), TutorialManager::kSlowBallSpeed);
    EXPECT_FLOAT_EQ(TimeScale(), 0.05f);
    EXPECT_TRUE(stickHint->ActiveSelf());
    Frames(20); // stays frozen until the player acts
    EXPECT_EQ(tutorial->Stage(), 2);
    EXPECT_FLOAT_EQ(TimeScale(), 0.05f);

    // A tap sticks the ball: normal speed and no hint.
    Tap();
    ASSERT_TRUE(rig->IsIdle());
    Frame();
    EXPECT_EQ(tutorial->Stage(), 3);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(stickHint->ActiveSelf());

    // Stage 3 is final: another throw changes nothing.
    Throw(*right, glm::vec2(0.0f, -2.0f));
    Frames(60);
    EXPECT_EQ(tutorial->Stage(), 3);
    EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(TutorialTest, RestartingTheFirstLevelInTheFreezeStartsOverAndKeepsTheRest)
{
    Throw(*right, glm::vec2(0.0f, -config->RigidbodiesMaxDistance));
    ASSERT_TRUE(RunUntilStage(2));
    Announce(GameState::Gameplay); // what a restart of level index 0 announces
    EXPECT_EQ(tutorial->Stage(), 0);
    EXPECT_TRUE(pullHint->ActiveSelf());
    EXPECT_TRUE(handView->ActiveSelf());
    EXPECT_TRUE(stickHint->ActiveSelf()); // left as the last transition set it
    EXPECT_FLOAT_EQ(TimeScale(), 0.05f);  // likewise
}

TEST_F(TutorialTest, OtherLevelsHaveNoTutorial)
{
    hand->StopAnimation();
    pullHint->SetActive(false);
    manager->Progress.Level = 1;
    TutorialManager& fresh = world.CreateObject("Second").AddComponent<TutorialManager>();
    Announce(GameState::Gameplay);
    EXPECT_EQ(fresh.Stage(), -1);
    EXPECT_FALSE(pullHint->ActiveSelf());
    EXPECT_FALSE(handView->ActiveSelf());
    Throw(*right, glm::vec2(0.0f, -2.0f));
    Frames(60);
    EXPECT_EQ(fresh.Stage(), -1);
}

TEST_F(TutorialTest, HandLoopsRunSideBySideAndOneStopEndsThemAll)
{
    hand->StopAnimation();
    const glm::vec3 start(0.0f, 0.0f, 0.0f);
    const glm::vec3 end(0.0f, -3.0f, 0.0f);
    hand->PressMoveAndReleaseAnim(start, end);
    hand->PressMoveAndReleaseAnim(start + glm::vec3(1.0f, 0.0f, 0.0f), end + glm::vec3(1.0f, 0.0f, 0.0f));
    Frames(30); // both loops are moving the same transform
    EXPECT_TRUE(handView->ActiveSelf());
    hand->StopAnimation();
    EXPECT_FALSE(handView->ActiveSelf());
    Frames(90); // the move tweens under way still reach their end; no loop shows the hand again
    EXPECT_FALSE(handView->ActiveSelf());
    EXPECT_NEAR(hand->GetTransform().Position().y, -3.0f, 1e-4f);
    Frames(120);
    EXPECT_FALSE(handView->ActiveSelf());
}
