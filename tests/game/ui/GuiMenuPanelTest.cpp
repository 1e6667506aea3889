// GuiMenuPanel with a GameManager and a hand-placed empty level: the level label, the prompt and the rig's
// input block of the first visit, and the level start while the finger is held in the menu.

#include "game/ui/GuiMenuPanel.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/GameTestWorld.h"
#include "game/core/GameplayConfiguration.h"
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tether;
using namespace tether::test;

namespace
{
class ManualPointer final : public InputSource
{
public:
    PointerFrame Frame;
    PointerFrame Next(std::int64_t) override { return Frame; }
};

class MenuFixture : public ::testing::Test
{
protected:
    GameTestWorld game;
    World& world = game.world;
    ManualPointer* pointer = nullptr;
    GuiMenuPanel* panel = nullptr;
    GameObject* prompt = nullptr;
    Text* label = nullptr;
    GameManager* manager = nullptr;

    MenuFixture()
    {
        GameplayConfiguration::Instance(world)->DEBUG_LEVEL = true;
        auto source = std::make_unique<ManualPointer>();
        pointer = source.get();
        world.GetSystem<Input>().SetSource(std::move(source));

        GameObject& menu = world.CreateInertObject("MenuPanel");
        prompt = &world.CreateInertObject("TapToPlayPanel", &menu.GetTransform());
        prompt->SetActive(false);
        label = &world.CreateInertObject("LevelText", &menu.GetTransform()).AddComponent<Text>();
        panel = &menu.AddComponent<GuiMenuPanel>();
        panel->TapToPlayPanel = prompt;
        panel->LevelText = label;
        world.Activate(menu);

        // Placed by hand and disabled: the game plays it and no rig is made.
        GameObject& level = world.CreateInertObject("Level");
        level.AddComponent<LevelManager>().SetEnabled(false);
        world.Activate(level);
        manager = &world.CreateObject("GameManager").AddComponent<GameManager>();
    }

    void Frames(int count) { game.Frames(count); }
    int LevelStartedReports()
    {
        const std::string text = game.ReadData("analytics.jsonl").value_or("");
        int count = 0;
        for (std::size_t at = text.find("level_started"); at != std::string::npos;
             at = text.find("level_started", at + 1))
            ++count;
        return count;
    }
};
} // namespace

TEST_F(MenuFixture, FirstMenuShowsThePromptTheLevelNumberAndBlocksTheRig)
{
    const struct
    {
        int level;
        const char* text;
    } cases[] = {{0, "Level 1"}, {4, "Level 5"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        manager->Progress.Level = c.level;
        world.GetMessenger().Broadcast<GameState, GameState>("PostGameStateChange", GameState::Menu,
                                                             GameState::Menu);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_TRUE(prompt->ActiveSelf());
        EXPECT_TRUE(panel->BlockInput());
    }
}

TEST_F(MenuFixture, BackInTheMenuTheLabelIsFreshThePromptStaysHiddenAndNothingIsBlocked)
{
    Frames(1); // first frame: Menu
    ASSERT_TRUE(panel->BlockInput());
    manager->StartFirstLevel();
    Frames(2);
    ASSERT_EQ(manager->GetGameState(), GameState::Gameplay);
    EXPECT_FALSE(panel->BlockInput());

    manager->Progress.Level = 2; // as a win would leave it
    manager->GoToMenu();
    Frames(2);
    ASSERT_EQ(manager->GetGameState(), GameState::Menu);
    EXPECT_EQ(label->GetText(), "Level 3");
    EXPECT_FALSE(prompt->ActiveSelf());
    EXPECT_FALSE(panel->BlockInput());
}

TEST_F(MenuFixture, HeldFingerInTheMenuStartsTheLevelOnceAndHidesThePrompt)
{
    Frames(10); // an untouched menu waits
    ASSERT_EQ(manager->GetGameState(), GameState::Menu);
    ASSERT_TRUE(prompt->ActiveSelf());
    ASSERT_EQ(LevelStartedReports(), 0);

    pointer->Frame.Down = true; // held across the whole start
    Frames(1);
    EXPECT_FALSE(prompt->ActiveSelf());
    EXPECT_EQ(manager->GetGameState(), GameState::PreGameplay);
    Frames(5);
    EXPECT_EQ(manager->GetGameState(), GameState::Gameplay);
    EXPECT_EQ(LevelStartedReports(), 1);
}

TEST_F(MenuFixture, RestsOutsideTheMenuAndATouchBackInTheMenuStartsTheLevel)
{
    // Back to the menu heard by the panel, and unheard while it was disabled: the enable wakes it.
    for (const bool disabledMeanwhile : {false, true})
    {
        SCOPED_TRACE(disabledMeanwhile);
        pointer->Frame.Down = false;
        Frames(1);
        manager->StartFirstLevel();
        Frames(6);
        ASSERT_EQ(manager->GetGameState(), GameState::Gameplay);
        EXPECT_TRUE(panel->IsResting(Component::Pass::Update));

        panel->SetEnabled(!disabledMeanwhile);
        manager->GoToMenu();
        Frames(2);
        ASSERT_EQ(manager->GetGameState(), GameState::Menu);
        panel->SetEnabled(true);
        EXPECT_FALSE(panel->IsResting(Component::Pass::Update));

        pointer->Frame.Down = true;
        Frames(1);
        EXPECT_EQ(manager->GetGameState(), GameState::PreGameplay);
        Frames(6);
    }
}

TEST_F(MenuFixture, AnAnnouncementHeardLateDoesNotRestThePanelWhileTheGameIsInTheMenu)
{
    // A listener that changes the state again while the first change is announced gets its own
    // announcement out first: a later listener then hears the older change last.
    Frames(1);
    ASSERT_EQ(manager->GetGameState(), GameState::Menu);
    world.GetMessenger().Broadcast<GameState, GameState>("PostGameStateChange", GameState::Gameplay,
                                                         GameState::Menu);
    EXPECT_FALSE(panel->IsResting(Component::Pass::Update));

    pointer->Frame.Down = true;
    Frames(1);
    EXPECT_EQ(manager->GetGameState(), GameState::PreGameplay);
}
