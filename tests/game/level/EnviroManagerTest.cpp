// EnviroManager with the repository's three environments: the choice from the progress level on each
// menu entry, the environment kept while the choice holds, the one placed in the scene replaced, and the
// authored values the rotation cannot use.

#include "game/level/EnviroManager.h"

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/events/Messenger.h"
#include "game/core/GameManager.h"
#include "game/core/GameTestWorld.h"
#include "game/core/Message.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// Each test gets a fresh fixture, and so a world of its own. Edits to the configuration and to the
// progress level in one test cannot reach the next.
class EnviroFixture : public ::testing::Test
{
protected:
    GameTestWorld game;
    World& world = game.world;

    EnviroFixture()
    {
        Configuration::RequireAll(world);
        // Set here so that the expected indices below rest on 5, whatever the repository's file
        // holds.
        GameplayConfiguration::Instance(world)->ChangeEnviroEveryLevels = 5;
    }

    EnviroManager& CreateManager() { return world.CreateObject("Environment").AddComponent<EnviroManager>(); }
    // An announced change of state at the given progress level, as GameManager makes it.
    void Announce(int level, GameState state = GameState::Menu)
    {
        // The level goes in before the broadcast, because the tests read the resulting choice as
        // soon as the broadcast returns.
        GameManager::Instance(world).Progress.Level = level;
        world.GetMessenger().Broadcast<GameState, GameState>(Message::PostGameStateChange, state,
                                                             GameState::GameOverWin);
    }
    // A reference to the live list, so a test that empties the list has to copy it first.
    const std::vector<TemplateRef>& Templates()
    {
        return AssetsConfiguration::Instance(world)->EnviroTemplates;
    }
};
} // namespace

TEST_F(EnviroFixture, FiveLevelsPerEnvironmentInTurn)
{
    ASSERT_EQ(Templates().size(), 3u);
    EnviroManager& manager = CreateManager();
    // Levels 0 to 4 give index 0, 5 to 9 give 1 and 10 to 14 give 2. From 15 the turn starts over:
    // 17 / 5 is 3, and 3 % 3 is 0.
    for (int level = 0; level < 20; ++level)
    {
        SCOPED_TRACE(level);
        Announce(level);
        const int expected = (level / 5) % 3;
        EXPECT_EQ(manager.CurrentIndex(), expected);
        ASSERT_TRUE(manager.CurrentEnviroGo);
        EXPECT_EQ(manager.CurrentEnviroGo->GetName(), Templates()[static_cast<std::size_t>(expected)].Name);
        EXPECT_EQ(manager.CurrentEnviroGo->GetTransform().Parent(), nullptr);
    }
}

TEST_F(EnviroFixture, OnlyAChangedChoiceOnAMenuEntryReplacesTheEnvironment)
{
    EnviroManager& manager = CreateManager();
    Announce(3);
    GameObject* first = manager.CurrentEnviroGo.Get();
    ASSERT_NE(first, nullptr);
    Announce(4);
    EXPECT_EQ(manager.CurrentEnviroGo.Get(), first) << "same index: nothing destroyed or created";
    // Level 7 would choose index 1, so an unchanged object here shows that the state alone held
    // the change back.
    Announce(7, GameState::Gameplay);
    EXPECT_EQ(manager.CurrentEnviroGo.Get(), first) << "only Menu is acted on";

    Announce(7);
    EXPECT_EQ(manager.CurrentIndex(), 1);
    // The raw pointer can still be wrapped at this point because destruction waits for the frame.
    // The Ref then turns false once the object is gone.
    const Ref<GameObject> old(first);
    world.Frame(1.0f / 60.0f); // GameManager's first frame enters Menu again: the choice holds
    EXPECT_FALSE(old) << "the old environment is destroyed";
    EXPECT_EQ(manager.CurrentIndex(), 1);
}

TEST_F(EnviroFixture, AnEnvironmentPlacedInTheSceneIsReplacedOnTheFirstMenuEntry)
{
    // A copy of the very template that level 0 chooses.
    GameObject& placed = InstantiateTemplate(world, Templates()[0]);
    EnviroManager& manager = CreateManager();
    manager.CurrentEnviroGo = &placed;
    Announce(0);
    EXPECT_EQ(manager.CurrentIndex(), 0);
    EXPECT_NE(manager.CurrentEnviroGo.Get(), &placed);
    const Ref<GameObject> old(&placed);
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(old);
}

TEST_F(EnviroFixture, NoTemplatesKeepTheShownOneAndZeroLevelsPerEnvironmentKeepsTheFirst)
{
    GameObject& placed = world.CreateObject("Placed");
    EnviroManager& manager = CreateManager();
    manager.CurrentEnviroGo = &placed;
    // A copy by value, since the clear below would empty a reference too.
    const std::vector<TemplateRef> templates = Templates();
    AssetsConfiguration::Instance(world)->EnviroTemplates.clear();
    // With templates, level 12 would choose index 2. Without them the index stays at -1, meaning
    // nothing chosen yet.
    Announce(12);
    EXPECT_EQ(manager.CurrentEnviroGo.Get(), &placed);
    EXPECT_EQ(manager.CurrentIndex(), -1);

    AssetsConfiguration::Instance(world)->EnviroTemplates = templates;
    GameplayConfiguration::Instance(world)->ChangeEnviroEveryLevels = 0;
    // At 5 levels per environment, 6, 12 and 100 would give 1, 2 and 2, so a steady 0 comes from
    // the zero setting.
    for (int level : {0, 6, 12, 100})
    {
        Announce(level);
        EXPECT_EQ(manager.CurrentIndex(), 0) << level;
    }
}

TEST_F(EnviroFixture, ANegativeCountOfLevelsPerEnvironmentIsALoadError)
{
    // Written before the manager exists, because the error is expected while it is being created.
    GameplayConfiguration::Instance(world)->ChangeEnviroEveryLevels = -1;
    try
    {
        CreateManager();
        ADD_FAILURE() << "no error";
    }
    catch (const LoadError& error)
    {
        EXPECT_EQ(error.File(), "_Configuration/Gameplay.json");
        EXPECT_EQ(error.Pointer(), "/ChangeEnviroEveryLevels");
    }
}
