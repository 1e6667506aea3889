// Blocks: the trigger-stay test on the balls, shattering once (pieces, haptic, coins, removal after
// 5 s), the coin count drawn from ChestCoins, and the look-ahead's speed threshold and game states.

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/physics/LayerMask.h"
#include "game/objects/DestroyableObstacleHelper.h"
#include "game/objects/ShatterEffect.h"
#include "tests/game/objects/LevelObjectsFixture.h"

using namespace tether;
using namespace tether::test;

namespace
{
class DestroyableObstacleTest : public LevelObjectsFixture
{
protected:
    // The left ball hanging free inside a block's trigger, moving right at `speed`, with nothing else
    // changing its speed.
    void MoveLeftBallInside(float speed, bool kinematic = false)
    {
        left->Drag = 0.0f;
        left->UseGravity = false;
        PlaceBall(*left, glm::vec2(0.0f, 0.0f), kinematic);
        left->SetVelocity(glm::vec3(speed, 0.0f, 0.0f));
        right->SetPosition(glm::vec3(1.0f, 1.0f, 0.0f));
    }
};

struct StayCase
{
    const char* name;
    float speed;
    bool kinematic;
    bool shatters;
};

class TriggerStayTest : public DestroyableObstacleTest, public ::testing::WithParamInterface<StayCase>
{
};

TEST_P(TriggerStayTest, ShattersOnlyUnderAMovingDynamicBall)
{
    DestroyableObstacle& block = AddBlock(glm::vec3(0.0f));
    MoveLeftBallInside(GetParam().speed, GetParam().kinematic);
    Frames(3);
    EXPECT_EQ(block.IsDestroyed(), GetParam().shatters);
    EXPECT_EQ(ImpactHaptics(), GetParam().shatters ? 1 : 0);
    for (const Ref<Rigidbody>& piece : block.Rigidbodies)
        EXPECT_EQ(piece->IsKinematic, !GetParam().shatters);
}

INSTANTIATE_TEST_SUITE_P(DestroyableObstacle, TriggerStayTest,
                         ::testing::Values(StayCase{"Slow049", 0.49f, false, false},
                                           StayCase{"AtThreshold050", 0.5f, false, true},
                                           StayCase{"Fast", 3.0f, false, true},
                                           StayCase{"KinematicResting", 0.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestroyableObstacleTest, ShatteringFreesThePiecesOnceAndRemovesThemAfterFiveSeconds)
{
    DestroyableObstacle& block = AddBlock(glm::vec3(0.0f, 3.0f, 0.0f), 3, glm::vec2(2.0f));
    const std::vector<Ref<Rigidbody>> pieces = block.Rigidbodies;
    ASSERT_EQ(pieces.size(), 3u);
    for (const Ref<ConvexCollider>& hull : block.Colliders)
        EXPECT_FALSE(hull->IsEnabled());

    // The explosion at the block's left face pushes every piece away from it, to the right.
    block.DestroyBlock(glm::vec3(-0.5f, 3.0f, 0.0f));
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_FALSE(pieces[i]->IsKinematic);
        EXPECT_TRUE(block.Colliders[i]->IsEnabled());
    }
    EXPECT_EQ(CoinsInScene(), 2);
    const float startX = pieces[2]->Position().x;
    Frames(30);
    for (const Ref<ConvexCollider>& hull : block.Colliders)
        EXPECT_TRUE(hull->IsRegistered()); // in the simulation, part of its piece
    EXPECT_GT(pieces[2]->Position().x, startX);
    EXPECT_LT(pieces[2]->Position().y, 3.0f); // falling

    // A second contact, by hand or by a ball, adds nothing.
    block.DestroyBlock(glm::vec3(0.0f, 3.0f, 0.0f));
    MoveLeftBallInside(4.0f);
    left->SetPosition(glm::vec3(0.0f, 3.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(ImpactHaptics(), 1);
    EXPECT_EQ(manager->CoinsThisLevel() + CoinsInScene(), 2);

    // 5 s of scaled time after the shattering: 300 frames in all.
    Frames(300 - 32 - 6);
    EXPECT_TRUE(pieces[0]);
    Frames(12);
    for (const Ref<Rigidbody>& piece : pieces)
        EXPECT_FALSE(piece);
    EXPECT_TRUE(block.GetGameObject().ActiveSelf()); // the root and its trigger stay
    EXPECT_EQ(manager->CoinsThisLevel(), 2);
}

TEST_F(DestroyableObstacleTest, ShatterEffectShowsItsBurstOnceTheBlockHasShattered)
{
    DestroyableObstacle& block = AddBlock(glm::vec3(0.0f, 3.0f, 0.0f));
    GameObject& burst = world.CreateObject("Burst", &block.GetTransform());
    burst.SetActive(false);
    block.GetGameObject().AddComponent<ShatterEffect>().Burst = &burst;
    Frames(2);
    EXPECT_FALSE(burst.ActiveSelf());
    block.DestroyBlock(glm::vec3(0.0f, 3.0f, 0.0f));
    Frame();
    EXPECT_TRUE(burst.ActiveSelf());
}

TEST_F(DestroyableObstacleTest, ChestCoinsGivesTheCeilingOfTheDrawnCount)
{
    struct Case
    {
        glm::vec2 chest;
        int coins;
    };
    for (const Case& c : {Case{glm::vec2(2.0f), 2}, Case{glm::vec2(0.0f), 0}, Case{glm::vec2(3.2f), 4},
                          Case{glm::vec2(3.0f), 3}})
    {
        SCOPED_TRACE(c.chest.x);
        DestroyableObstacle& block = AddBlock(glm::vec3(0.0f, 5.0f, 0.0f));
        block.HasCoins = true; // even (0, 0) with coins on spills none
        block.ChestCoins = c.chest;
        const int before = CoinsInScene();
        block.DestroyBlock(glm::vec3(0.0f, 5.0f, 0.0f));
        EXPECT_EQ(CoinsInScene() - before, c.coins);
    }
    // Every coin hangs under the current level, at the block, unrotated.
    for (CoinController* coin : world.FindObjectsOfType<CoinController>())
    {
        ASSERT_NE(coin->GetTransform().Parent(), nullptr);
        EXPECT_EQ(coin->GetTransform().Parent()->GetGameObject().GetName(), "Level");
        EXPECT_EQ(coin->GetTransform().Position(), glm::vec3(0.0f, 5.0f, 0.0f));
    }
}

TEST_F(DestroyableObstacleTest, NoCoinsWithoutACurrentLevel)
{
    world.Destroy(world.FindObjectOfType<LevelManager>()->GetGameObject());
    Frame();
    ASSERT_EQ(world.FindObjectOfType<LevelManager>(), nullptr);
    DestroyableObstacle& block = AddBlock(glm::vec3(0.0f, 5.0f, 0.0f), 2, glm::vec2(3.0f));
    block.DestroyBlock(glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(block.IsDestroyed());
    EXPECT_EQ(CoinsInScene(), 0);
}

// Pieces and colliders pair up by index: lists of different lengths are reported when the file loads.
TEST(DestroyableObstacleLoading, UnpairedCollidersAreALoadError)
{
    GameTestWorld game;
    const fs::path root = game.dir / "assets";
    fs::create_directories(root / "settings");
    fs::create_directories(root / "templates");
    fs::copy_file(fs::path(TETHER_ASSETS_DIR) / "settings/Layers.json", root / "settings/Layers.json");
    auto write = [&](const char* colliders)
    {
        WriteFileBytes(root / "templates/Block.json",
                       std::string(R"({"name": "Block", "components": [{"type": "DestroyableObstacle",
                           "Rigidbodies": ["A", "B"], "Colliders": )") +
                           colliders + R"(}], "children": [
                         {"name": "A", "components": [{"type": "Rigidbody"}, {"type": "ConvexCollider",
                           "Points": [[0, 0, 0]]}]},
                         {"name": "B", "components": [{"type": "Rigidbody"}, {"type": "ConvexCollider",
                           "Points": [[0, 0, 0]]}]}]})");
    };
    Resources::SetRoot(game.world, root);
    write(R"(["A"])");
    try
    {
        Resources::LoadTemplate(game.world, "Block");
        FAIL() << "a shorter Colliders list loaded";
    }
    catch (const LoadError& error)
    {
        EXPECT_EQ(error.Pointer(), "/components/0");
        EXPECT_NE(std::string(error.what()).find("templates/Block.json"), std::string::npos) << error.what();
        EXPECT_NE(error.Problem().find("2 pieces and 1 colliders"), std::string::npos) << error.Problem();
    }
    write(R"(["A", "B"])");
    GameObject& block = Resources::LoadTemplate(game.world, "Block");
    EXPECT_EQ(block.GetComponent<DestroyableObstacle>()->Colliders.size(), 2u);

    // An override on a placed block is held to the same rule.
    WriteFileBytes(root / "templates/Holder.json",
                   R"({"name": "Holder", "children": [{"template": "Block", "overrides": [
                         {"component": "DestroyableObstacle", "Colliders": ["B"]}]}]})");
    try
    {
        Resources::LoadTemplate(game.world, "Holder");
        FAIL() << "an override shortening Colliders loaded";
    }
    catch (const LoadError& error)
    {
        EXPECT_EQ(error.Pointer(), "/children/0/overrides/0");
        EXPECT_NE(error.Problem().find("2 pieces and 1 colliders"), std::string::npos) << error.Problem();
    }
}

// The look-ahead sweeps only while a block is awake: a template kept inert is none, a shattered block still
// is one, a destroyed one no longer.
TEST_F(DestroyableObstacleTest, AwakeCountFollowsTheBlocksThatWoke)
{
    world.CreateInertObject("Template").AddComponent<DestroyableObstacle>();
    EXPECT_EQ(DestroyableObstacle::AwakeCount(world), 0);
    DestroyableObstacle& first = AddBlock(glm::vec3(3.0f, 0.0f, 0.0f));
    DestroyableObstacle& second = AddBlock(glm::vec3(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(DestroyableObstacle::AwakeCount(world), 2);
    first.DestroyBlock(glm::vec3(3.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(DestroyableObstacle::AwakeCount(world), 2);
    world.Destroy(second.GetGameObject());
    Frame();
    EXPECT_EQ(DestroyableObstacle::AwakeCount(world), 1);
}

// ---- Look-ahead ----

// The left ball flies right toward a block whose near face is 0.2 beyond the swept sphere's surface; one
// and a half steps at 9.01 units per second cover 0.225, at 9 the sweep does not run and the ball itself
// does not reach the trigger in one step.
class LookAheadTest : public DestroyableObstacleTest
{
protected:
    DestroyableObstacle* block = nullptr;

    void SetUp() override
    {
        DestroyableObstacleTest::SetUp();
        // In the scene from the start, as in the main scene: components step from their first frame on.
        world.CreateObject("Helper").AddComponent<DestroyableObstacleHelper>();
        Frame();
    }

    void Aim(float speed)
    {
        block = &AddBlock(glm::vec3(1.0f, 0.0f, 0.0f));
        left->Drag = 0.0f;
        left->UseGravity = false;
        PlaceBall(*left, glm::vec2(-0.2f, 0.0f), false);
        PlaceBall(*right, glm::vec2(-1.0f, 0.0f), true);
        left->SetVelocity(glm::vec3(speed, 0.0f, 0.0f));
    }
};

// With no block awake the helper's step rests; every block that wakes wakes it, also after a rest that
// followed the last block's end.
TEST_F(LookAheadTest, StepRestsWithoutBlocksAndEachWakingBlockWakesIt)
{
    auto* helper = world.FindObjectOfType<DestroyableObstacleHelper>();
    ASSERT_NE(helper, nullptr);
    Frame(); // its first step (the set-up's frame started it)
    EXPECT_TRUE(helper->IsResting(Component::Pass::FixedUpdate));
    DestroyableObstacle& first = AddBlock(glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(helper->IsResting(Component::Pass::FixedUpdate));
    Frame();
    EXPECT_FALSE(helper->IsResting(Component::Pass::FixedUpdate));
    world.Destroy(first.GetGameObject());
    Frames(2);
    EXPECT_TRUE(helper->IsResting(Component::Pass::FixedUpdate));
    Aim(9.01f); // a new block, then a fast ball at it
    Frame();
    EXPECT_TRUE(block->IsDestroyed());
}

TEST_F(LookAheadTest, IgnoresABallAtExactlyNineUnitsPerSecond)
{
    Aim(9.0f);
    Frame();
    EXPECT_FALSE(block->IsDestroyed());
}

TEST_F(LookAheadTest, SweepsAboveNineUnitsPerSecond)
{
    Aim(9.01f);
    Frame();
    EXPECT_TRUE(block->IsDestroyed());
    EXPECT_EQ(ImpactHaptics(), 1);
}

TEST_F(LookAheadTest, BothBallsOnOneStep)
{
    DestroyableObstacle& upper = AddBlock(glm::vec3(1.0f, 2.0f, 0.0f));
    DestroyableObstacle& lower = AddBlock(glm::vec3(1.0f, -2.0f, 0.0f));
    for (Rigidbody* ball : {left, right})
    {
        ball->Drag = 0.0f;
        ball->UseGravity = false;
    }
    PlaceBall(*left, glm::vec2(-0.2f, 2.0f), false);
    PlaceBall(*right, glm::vec2(-0.2f, -2.0f), false);
    left->SetVelocity(glm::vec3(12.0f, 0.0f, 0.0f));
    right->SetVelocity(glm::vec3(12.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_TRUE(upper.IsDestroyed());
    EXPECT_TRUE(lower.IsDestroyed());
}

struct StateCase
{
    const char* name;
    bool sweeps;
    void (*enter)(GameManager&);
};

class LookAheadStateTest : public LookAheadTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(LookAheadStateTest, SweepsOnlyInGameplayAndYardstick)
{
    GetParam().enter(*manager);
    Aim(12.0f);
    Frame();
    EXPECT_EQ(block->IsDestroyed(), GetParam().sweeps);
    // The trigger-stay works in every state: the ball gets there on its own.
    Frames(6);
    EXPECT_TRUE(block->IsDestroyed());
}

INSTANTIATE_TEST_SUITE_P(
    DestroyableObstacleHelper, LookAheadStateTest,
    ::testing::Values(StateCase{"Gameplay", true, [](GameManager&) {}},
                      StateCase{"Yardstick", true, [](GameManager& m) { m.OnYardstickStart(); }},
                      StateCase{"GameOverWin", false,
                                [](GameManager& m)
                                {
                                    m.OnYardstickStart();
                                    m.OnLevelWin();
                                }},
                      StateCase{"GameOverLose", false, [](GameManager& m) { m.OnLevelLose(); }},
                      StateCase{"PostGameplay", false, [](GameManager& m) { m.OnPostGameplay(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookAheadTest, NothingInMenu)
{
    // Back to the start: a fresh manager's first frame is Menu.
    world.Destroy(manager->GetGameObject());
    Frame();
    GameObject& managerObject = world.CreateObject("GameManager");
    manager = &managerObject.AddComponent<GameManager>();
    Frame();
    ASSERT_EQ(manager->GetGameState(), GameState::Menu);
    Aim(12.0f);
    Frame();
    EXPECT_FALSE(block->IsDestroyed());
}
} // namespace
