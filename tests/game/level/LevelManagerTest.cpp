// LevelManager on a tiny level template with a tiny rig template: the rig it creates when enabled and hands
// to the camera, and the invisible walls shown only while both balls fly during Gameplay.

#include "game/level/LevelManager.h"

#include "engine/assets/Layers.h"
#include "engine/assets/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameTestWorld.h"
#include "game/player/InputManager.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// Balls 2 apart, stuck, without gravity, so that a rig set flying stays where it is.
constexpr const char* kTinyRig = R"({
  "name": "TinyRig",
  "components": [{"type": "InputManager", "RigidbodyLeft": "BallLeft", "RigidbodyRight": "BallRight",
                  "CameraFollow": "Follow"}],
  "children": [
    {"name": "Follow"},
    {"name": "BallLeft", "layer": "Player", "tag": "Player", "position": [-1, 0, 0],
     "components": [{"type": "Rigidbody", "IsKinematic": true, "UseGravity": false, "Constraints": 120},
                    {"type": "SphereCollider", "Radius": 0.25}]},
    {"name": "BallRight", "layer": "Player", "tag": "Player", "position": [1, 0, 0],
     "components": [{"type": "Rigidbody", "IsKinematic": true, "UseGravity": false, "Constraints": 120},
                    {"type": "SphereCollider", "Radius": 0.25}]}
  ]
})";

// A wall behind the rig's start, and invisible walls authored active.
constexpr const char* kTinyLevel = R"({
  "name": "TinyLevel",
  "components": [{"type": "LevelManager", "InvisibleWalls": "InvisibleWalls", "FinishObject": "Finish"}],
  "children": [
    {"name": "InvisibleWalls", "children": [
      {"name": "Side", "layer": "Ignore Raycast", "position": [6, 0, 0], "components": [{"type": "BoxCollider"}]}
    ]},
    {"name": "Wall", "layer": "Wall", "position": [0, 0, 1],
     "components": [{"type": "BoxCollider", "Size": [10, 10, 1]}]},
    {"name": "Finish"}
  ]
})";

class ManualPointer final : public InputSource
{
public:
    PointerFrame Frame;
    PointerFrame Next(std::int64_t) override { return Frame; }
};

// The repository's configuration and layers, with the rig template and a hand-placed level taken from a
// small assets folder of the test's own.
class LevelFixture : public ::testing::Test
{
protected:
    GameTestWorld game;
    World& world = game.world;
    ManualPointer* pointer = nullptr;
    VirtualCamera* menuCamera = nullptr;
    VirtualCamera* gameplayCamera = nullptr;

    LevelFixture()
    {
        Configuration::RequireAll(world); // loaded from the repository, then adjusted
        GameplayConfiguration::Instance(world)->DEBUG_LEVEL = true;
        AssetsConfiguration::Instance(world)->PlayerTemplate = TemplateRef{"TinyRig"};
        const fs::path root = game.dir / "assets";
        fs::create_directories(root / "templates");
        fs::copy(fs::path(TETHER_ASSETS_DIR) / "settings", root / "settings", fs::copy_options::recursive);
        WriteFileBytes(root / "templates" / "TinyRig.json", kTinyRig);
        WriteFileBytes(root / "templates" / "TinyLevel.json", kTinyLevel);
        Resources::SetRoot(world, root);
        Layers::Reload(world);

        auto source = std::make_unique<ManualPointer>();
        pointer = source.get();
        world.GetSystem<Input>().SetSource(std::move(source));

        GameObject& cameras = world.CreateInertObject("CameraManager");
        GameObject& menu = world.CreateInertObject("MenuCamera", &cameras.GetTransform());
        menu.GetTransform().SetPosition(glm::vec3(0.0f, 4.0f, -20.0f));
        menuCamera = &menu.AddComponent<VirtualCamera>();
        GameObject& play = world.CreateInertObject("GameplayCamera", &cameras.GetTransform());
        gameplayCamera = &play.AddComponent<VirtualCamera>();
        gameplayCamera->Priority = 1;
        CameraManager& manager = cameras.AddComponent<CameraManager>();
        manager.MenuCamera = menuCamera;
        manager.GameplayCamera = gameplayCamera;
        world.Activate(cameras);
    }
    ~LevelFixture() override
    {
        Resources::SetRoot(world, TETHER_ASSETS_DIR);
        Layers::Reload(world);
    }

    LevelManager& CreateLevel()
    {
        return *InstantiateTemplate(world, TemplateRef{"TinyLevel"}).GetComponent<LevelManager>();
    }
    void Frames(int count) { game.Frames(count); }
    void Tap()
    {
        pointer->Frame.Down = true;
        Frames(1);
        pointer->Frame.Down = false;
        Frames(1);
    }
};
} // namespace

TEST_F(LevelFixture, EnablingCreatesTheRigUnderTheLevelAndHandsItToTheCamera)
{
    LevelManager& level = CreateLevel();
    InputManager* rig = level.Player();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->GetGameObject().ParentObject(), &level.GetGameObject());
    EXPECT_EQ(InputManager::instance(world).Get(), rig);
    EXPECT_EQ(gameplayCamera->Follow, rig->CameraFollow);
    EXPECT_NEAR(
        glm::distance(gameplayCamera->GetTransform().Position(), menuCamera->GetTransform().Position()), 0.0f,
        1e-5f);
    EXPECT_FALSE(level.InvisibleWalls->ActiveSelf());

    // Every level makes its own rig; the newest is the current one.
    LevelManager& next = CreateLevel();
    ASSERT_NE(next.Player(), nullptr);
    EXPECT_NE(next.Player(), rig);
    EXPECT_EQ(InputManager::instance(world).Get(), next.Player());
    EXPECT_EQ(gameplayCamera->Follow, next.Player()->CameraFollow);

    // The level's tree takes its rig with it.
    world.Destroy(next.GetGameObject());
    Frames(1);
    EXPECT_FALSE(InputManager::instance(world));
}

TEST_F(LevelFixture, InvisibleWallsShowOnlyWhileBothBallsFlyDuringGameplay)
{
    LevelManager& level = CreateLevel();
    InputManager& rig = *level.Player();
    GameObject& walls = *level.InvisibleWalls;
    GameManager& manager = world.CreateObject("GameManager").AddComponent<GameManager>();
    Frames(1);
    ASSERT_EQ(manager.GetGameState(), GameState::Menu);
    ASSERT_EQ(manager.CurrentLevel(), &level); // the hand-placed level

    // Behind the menu both balls may move: nothing shows.
    rig.UnstickBothBalls();
    Frames(3);
    EXPECT_FALSE(walls.ActiveSelf()) << "in Menu";

    manager.StartFirstLevel();
    Frames(2);
    ASSERT_EQ(manager.GetGameState(), GameState::Gameplay);
    Frames(1);
    EXPECT_TRUE(walls.ActiveSelf()) << "both fly in Gameplay";

    Tap(); // both balls stick to the wall behind them: no longer both in motion
    ASSERT_FALSE(rig.IsBoostMovement());
    Frames(1);
    EXPECT_FALSE(walls.ActiveSelf()) << "boost over";

    rig.UnstickBothBalls();
    Frames(1);
    ASSERT_TRUE(walls.ActiveSelf());
    manager.OnYardstickStart();
    ASSERT_EQ(manager.GetGameState(), GameState::Yardstick);
    Tap();
    ASSERT_FALSE(rig.IsBoostMovement());
    Frames(3);
    EXPECT_TRUE(walls.ActiveSelf()) << "outside Gameplay the walls keep what they showed";
}

// The walls' update rests while the walls are as the flight wants them; each wake cause (a flight of both
// balls starting, ending, the rig going) brings it back in time to switch the walls.
TEST_F(LevelFixture, WallsUpdateRestsBetweenChangesOfTheFlightAndWakesForEach)
{
    constexpr Component::Pass kUpdate = Component::Pass::Update;
    LevelManager& level = CreateLevel();
    InputManager& rig = *level.Player();
    GameObject& walls = *level.InvisibleWalls;
    GameManager& manager = world.CreateObject("GameManager").AddComponent<GameManager>();
    Frames(1);
    manager.StartFirstLevel();
    Frames(3);
    ASSERT_EQ(manager.GetGameState(), GameState::Gameplay);
    EXPECT_TRUE(level.IsResting(kUpdate));

    rig.UnstickBothBalls();
    EXPECT_FALSE(level.IsResting(kUpdate));
    Frames(1);
    EXPECT_TRUE(walls.ActiveSelf());
    Frames(1);
    EXPECT_TRUE(level.IsResting(kUpdate));

    Tap(); // both stick: the boost ends
    Frames(1);
    EXPECT_FALSE(walls.ActiveSelf());

    rig.UnstickBothBalls();
    Frames(2);
    ASSERT_TRUE(walls.ActiveSelf());
    ASSERT_TRUE(level.IsResting(kUpdate));
    world.Destroy(rig.GetGameObject()); // no rig: no boost
    Frames(2);
    EXPECT_FALSE(walls.ActiveSelf());
}
