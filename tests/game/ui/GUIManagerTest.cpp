// The screen flow: which panel each game state opens, the lose panel's delay on scaled time, the visibility
// switch, and the short input lock after a button press.

#include "game/ui/GUIManager.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/Message.h"
#include "game/level/LevelManager.h"
#include "game/ui/GUIEventSystemLock.h"
#include "game/ui/PanelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
using P = PanelNameID;

class FlowTest : public PanelTest
{
protected:
    GUIManager* manager = nullptr;

    FlowTest()
    {
        AddGamePanels();
        manager = &world.CreateObject("GUIManager").AddComponent<GUIManager>();
        Frame();
    }
    void Announce(GameState state, GameState previous = GameState::Menu)
    {
        world.GetMessenger().Broadcast<GameState, GameState>(Message::PreGameStateChange, state, previous);
    }
};
} // namespace

TEST_F(FlowTest, EveryGameStateOpensItsPanelOrLeavesThePanelsAlone)
{
    const struct
    {
        GameState state;
        std::set<P> visible; // starting from the in-game display, [Menu, Gameplay]
        std::vector<P> history;
    } cases[] = {
        {GameState::SplashScreen, {P::Gameplay}, {P::Menu, P::Gameplay}},
        {GameState::Settings, {P::Settings}, {P::Menu, P::Gameplay}},
        {GameState::PreGameplay, {P::Gameplay}, {P::Menu, P::Gameplay}},
        {GameState::Gameplay, {P::Gameplay}, {P::Menu, P::Gameplay, P::Gameplay}},
        {GameState::PostGameplay, {P::Gameplay}, {P::Menu, P::Gameplay}},
        {GameState::Pause, {P::Pause}, {P::Menu, P::Gameplay}},
        {GameState::Menu, {P::Menu}, {P::Menu}},
        {GameState::GameOverWin, {P::GameoverWin}, {P::Menu, P::Gameplay, P::GameoverWin}},
        {GameState::GameOverLose,
         {P::GameoverLose},
         {P::Menu, P::Gameplay, P::GameoverLose}}, // after the delay
        {GameState::Yardstick, {P::Gameplay}, {P::Menu, P::Gameplay}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(EnumName(c.state));
        manager->OpenMenuPanel();
        Settle();
        manager->OpenGameplayPanel();
        Settle();
        Announce(c.state, GameState::Gameplay);
        Seconds(2.0f); // past the lose delay and every fade
        Settle();
        EXPECT_EQ(Visible(), c.visible);
        EXPECT_EQ(system->panelHistory, c.history);
    }
}

TEST_F(FlowTest, OpensThePanelBeforeTheStateIsStored)
{
    // The win panel's show hook runs inside "PreGameStateChange", ahead of every "PostGameStateChange"
    // listener.
    std::vector<std::string> order;
    panels[P::GameoverWin]->PreShowEvent.AddListener([&] { order.push_back("win panel shown"); });
    world.GetMessenger().Add<GameState, GameState>(
        Message::PostGameStateChange, ListenerKey{&order},
        std::function<void(GameState, GameState)>([&](GameState, GameState) { order.push_back("post"); }));
    Announce(GameState::GameOverWin, GameState::Yardstick);
    world.GetMessenger().Broadcast<GameState, GameState>(Message::PostGameStateChange, GameState::GameOverWin,
                                                         GameState::Yardstick);
    EXPECT_EQ(order, (std::vector<std::string>{"win panel shown", "post"}));
    EXPECT_TRUE(View(P::GameoverWin).GetGameObject().ActiveSelf()); // in the same frame
}

TEST_F(FlowTest, LosePanelWaitsItsDelayOfScaledTimeWithTheDisplayStillUp)
{
    manager->OpenGameplayPanel();
    Settle();
    world.GetTime().TimeScale = 0.5f; // the 1.5 s delay takes 3 s of real time
    Announce(GameState::GameOverLose, GameState::Gameplay);
    Seconds(2.9f);
    EXPECT_EQ(Visible(), (std::set<P>{P::Gameplay}));
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Gameplay}));
    Seconds(0.2f);
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Gameplay, P::GameoverLose}));
    Settle();
    Settle();
    EXPECT_EQ(Visible(), (std::set<P>{P::GameoverLose}));

    // The delay ends with the manager's object.
    Announce(GameState::GameOverLose, GameState::Gameplay);
    manager->GetGameObject().SetActive(false);
    Seconds(4.0f);
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Gameplay, P::GameoverLose}));
}

// A restart or a return to the menu within the delay has moved on: the delayed lose panel must not open
// over the new level or the menu.
TEST_F(FlowTest, DelayedLosePanelOpensOnlyIfTheGameIsStillLost)
{
    GameplayConfiguration::Instance(world)->DEBUG_LEVEL = true;
    GameObject& level = world.CreateInertObject("Level");
    level.AddComponent<LevelManager>().SetEnabled(false); // placed by hand: no rig of its own
    world.Activate(level);
    GameManager& game = world.CreateObject("GameManager").AddComponent<GameManager>();
    Frame();
    game.StartFirstLevel();
    Frames(2);
    ASSERT_EQ(game.GetGameState(), GameState::Gameplay);

    for (const bool toMenu : {false, true})
    {
        SCOPED_TRACE(toMenu ? "Menu" : "Restart");
        game.OnLevelLose();
        Seconds(0.5f);
        if (toMenu)
            game.GoToMenu();
        else
            game.RestartLevel();
        Seconds(3.0f);
        EXPECT_FALSE(Visible().contains(P::GameoverLose));
        EXPECT_EQ(game.GetGameState(), toMenu ? GameState::Menu : GameState::Gameplay);
        if (toMenu)
        {
            game.StartFirstLevel();
            Frames(2);
        }
    }
    // Still lost when the delay ends: the panel opens.
    game.OnLevelLose();
    Seconds(1.6f);
    Settle();
    Settle();
    EXPECT_EQ(game.GetGameState(), GameState::GameOverLose);
    EXPECT_TRUE(Visible().contains(P::GameoverLose));
}

TEST_F(FlowTest, CloseOperationsOfTheControls)
{
    manager->OpenMenuPanel();
    Settle();
    manager->OpenSettingsPanel();
    Settle();
    manager->CloseSettingsPanel();
    Settle();
    EXPECT_EQ(Visible(), (std::set<P>{P::Menu}));
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Menu}));

    manager->OpenGameplayPanel();
    Settle();
    manager->OpenPausePanel();
    Settle();
    manager->ClosePausePanel();
    Settle();
    EXPECT_EQ(Visible(), (std::set<P>{P::Gameplay}));
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Menu, P::Gameplay, P::Gameplay}));

    manager->OpenGameOverWinPanel();
    Settle();
    manager->CloseGameOverWinPanel();
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Menu, P::Gameplay, P::Gameplay}));
    manager->OpenGameOverWinPanel();
    manager->OpenGameplayPanel();
    manager->CloseGameOverWinPanel(); // not the last entry: the history keeps it
    EXPECT_EQ(system->panelHistory,
              (std::vector<P>{P::Menu, P::Gameplay, P::Gameplay, P::GameoverWin, P::Gameplay}));
}

TEST(GUIManagerVisibility, FirstFrameAppliesGuiVisibleToItsOwnCanvasGroup)
{
    for (const bool visible : {true, false})
    {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        PanelWorld fixture;
        fixture.config->GuiVisible = visible;
        GameObject& root = fixture.world.CreateObject("UI"); // no canvas group of its own
        GUIManager& manager = root.AddComponent<GUIManager>();
        fixture.Frame();
        const CanvasGroup* group = root.GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Alpha, visible ? 1.0f : 0.0f);

        // Changed while the game runs: the configuration's hook has the manager apply it again.
        fixture.config->GuiVisible = !visible;
        fixture.config->OnGuiVisibleValueChanged(fixture.world);
        EXPECT_EQ(group->Alpha, visible ? 0.0f : 1.0f);
        EXPECT_EQ(GUIManager::instance(fixture.world).Get(), &manager);
    }
}

// ---- The input lock ----

namespace
{
// Two buttons that each lock the event system as the game's buttons do, on a 540x960 canvas.
class LockTest : public PanelTest
{
protected:
    GUIEventSystemLock* lock = nullptr;
    std::vector<std::string> clicks;

    LockTest()
    {
        GameObject& events = world.CreateInertObject("EventSystem");
        events.AddComponent<EventSystem>();
        lock = &events.AddComponent<GUIEventSystemLock>();
        world.Activate(events);
        world.CreateObject("GUIManager").AddComponent<GUIManager>();
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        AddButton(canvas, "Left", -300.0f);
        AddButton(canvas, "Right", 300.0f);
        Frame();
    }
    void AddButton(GameObject& canvas, const char* name, float x)
    {
        GameObject& object = world.CreateObject(name, &canvas.GetTransform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.AnchoredPosition = glm::vec2(x, 0.0f);
        rect.Size = glm::vec2(300.0f, 200.0f);
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        button.OnClick.AddListener(
            [this, name]
            {
                clicks.push_back(name);
                GUIManager::instance(world)->ButtonOnClick();
            });
    }
    void Tap(float x)
    {
        hand->Frame.Position = glm::vec2(270.0f + 0.5f * x, 480.0f);
        hand->Frame.Down = true;
        Frame();
        hand->Frame.Down = false;
        Frame();
    }
};
} // namespace

TEST_F(LockTest, ASecondTapWithinTheLockReachesNoControl)
{
    Tap(-300.0f);
    EXPECT_TRUE(lock->locked);
    Tap(300.0f); // 2 frames later: locked
    Seconds(0.1f);
    Tap(300.0f); // about 0.17 s: still locked
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left"}));
    Seconds(0.1f);
    EXPECT_FALSE(lock->locked);
    Tap(300.0f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left", "Right"}));
}

TEST_F(LockTest, ARunningLockIsNotExtendedAndSlowMotionStretchesIt)
{
    lock->LockForTime();
    Seconds(0.15f);
    lock->LockForTime(); // ignored: the lock still ends 0.2 s after the first call
    Seconds(0.1f);
    EXPECT_FALSE(lock->locked);

    world.GetTime().TimeScale = 0.05f; // the tutorial's near-freeze: 0.2 s of game time is 4 s
    lock->LockForTime();
    Seconds(3.9f);
    EXPECT_TRUE(lock->locked);
    EXPECT_FALSE(world.GetSystem<UiEvents>().IsRouting());
    Seconds(0.2f);
    EXPECT_FALSE(lock->locked);
    EXPECT_TRUE(world.GetSystem<UiEvents>().IsRouting());
}
