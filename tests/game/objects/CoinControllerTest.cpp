// Coins: each spilled coin takes a random size, pops toward the viewer, flies to the counter and adds one
// coin 1.05 s of scaled time after its creation; coins destroyed with their level are never counted.
// Collectible: OnCollect's steps.

#include "game/objects/Collectible.h"
#include "game/ui/GUIGameplayPanel.h"
#include "tests/game/objects/LevelObjectsFixture.h"

using namespace tether;
using namespace tether::test;

namespace
{
class CoinControllerTest : public LevelObjectsFixture
{
};

// One frame is 1/60 s: 1.05 s is frame 63 after the spill.
TEST_F(CoinControllerTest, FiveCoinsCountedAtOnePointZeroFiveSeconds)
{
    // The in-game display's coin icon pulses as the coins land.
    GameObject& display = world.CreateObject("GameplayPanel");
    GameObject& icon = world.CreateObject("CoinIcon", &display.GetTransform());
    display.AddComponent<GUIGameplayPanel>().CoinIcon = &icon.GetTransform();
    GUIGameplayPanel::Instance(world).OnShow();

    const int savedBefore = manager->Progress.coins;
    DestroyableObstacle& block = AddBlock(glm::vec3(0.0f, 4.0f, 0.0f), 1, glm::vec2(5.0f));
    block.DestroyBlock(glm::vec3(0.0f, 4.0f, 0.0f));
    const std::vector<CoinController*> coins = world.FindObjectsOfType<CoinController>();
    ASSERT_EQ(coins.size(), 5u);
    for (CoinController* coin : coins)
    {
        const float scale = coin->GetTransform().LocalScale().x;
        EXPECT_GE(scale, CoinController::kMinScale);
        EXPECT_LE(scale, CoinController::kMaxScale);
    }
    // After the pop every coin is within (1, 1) of the block in x-y and 1 to 2 nearer the viewer.
    Frames(18);
    for (CoinController* coin : coins)
    {
        const glm::vec3 offset = coin->GetTransform().Position() - glm::vec3(0.0f, 4.0f, 0.0f);
        EXPECT_LE(std::abs(offset.x), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(offset.y), 1.0f + 1e-4f);
        EXPECT_LE(offset.z, -1.0f + 1e-4f);
        EXPECT_GE(offset.z, -2.0f - 1e-4f);
    }

    Frames(62 - 18);
    EXPECT_EQ(manager->CoinsThisLevel(), 0);
    EXPECT_EQ(CoinsInScene(), 5);
    EXPECT_EQ(icon.GetTransform().LocalScale().x, 1.0f);
    Frames(2);
    EXPECT_GT(icon.GetTransform().LocalScale().x, 1.2f);
    EXPECT_EQ(manager->CoinsThisLevel(), 5);
    EXPECT_EQ(manager->Progress.coins, savedBefore + 5);
    EXPECT_EQ(CoinsInScene(), 0);
    Frames(120);
    EXPECT_EQ(manager->CoinsThisLevel(), 5);             // counted once
    EXPECT_EQ(icon.GetTransform().LocalScale().x, 1.0f); // settled
}

TEST_F(CoinControllerTest, CoinsDestroyedWithTheirLevelAreNeverCounted)
{
    DestroyableObstacle& block = AddBlock(glm::vec3(0.0f, 4.0f, 0.0f), 1, glm::vec2(3.0f));
    block.DestroyBlock(glm::vec3(0.0f, 4.0f, 0.0f));
    ASSERT_EQ(CoinsInScene(), 3);
    Frames(40);
    world.Destroy(world.FindObjectOfType<LevelManager>()->GetGameObject());
    Frame();
    EXPECT_EQ(CoinsInScene(), 0);
    Frames(120);
    EXPECT_EQ(manager->CoinsThisLevel(), 0);
}

TEST(Collectible, OnCollectHidesSwitchesOffAndGoesHalfASecondLater)
{
    World world;
    world.GetLog().SetQuiet(true);
    GameObject& pickup = world.CreateInertObject("Gem");
    GameObject& visual = world.CreateInertObject("Visual", &pickup.GetTransform());
    GameObject& particle = world.CreateInertObject("Pickup", &pickup.GetTransform());
    particle.SetActive(false);
    SphereCollider& collider = pickup.AddComponent<SphereCollider>();
    SphereCollider& aiTrigger = pickup.AddComponent<SphereCollider>();
    aiTrigger.IsTrigger = true;
    Collectible& gem = pickup.AddComponent<Collectible>();
    gem.Visual = &visual;
    gem.Collider = &collider;
    gem.PickupParticle = &particle;
    gem.AiTrigger = &aiTrigger;
    world.Activate(pickup);
    const Ref<GameObject> handle(&pickup);

    ASSERT_TRUE(InvokeMethod(gem, "OnCollect"));
    EXPECT_FALSE(visual.ActiveSelf());
    EXPECT_FALSE(collider.IsEnabled());
    EXPECT_TRUE(particle.ActiveSelf());
    EXPECT_FALSE(aiTrigger.IsEnabled());

    // A second collect at 0.25 s repeats the steps; the first schedule still ends it at 0.5 s.
    for (int i = 0; i < 15; ++i)
        world.Frame(1.0f / 60.0f);
    ASSERT_TRUE(handle);
    visual.SetActive(true);
    gem.OnCollect();
    EXPECT_FALSE(visual.ActiveSelf());
    for (int i = 0; i < 20; ++i)
        world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(handle);
}
} // namespace
