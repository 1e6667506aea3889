// The layer table and collision matrix, read from settings/Layers.json under the assets root.

#include "engine/assets/Layers.h"

#include "AssetTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
class LayersTest : public ::testing::Test
{
protected:
    void SetUp() override { _previous = Resources::Root(); }
    void TearDown() override { Resources::SetRoot(_previous); }

private:
    std::filesystem::path _previous;
};
} // namespace

TEST_F(LayersTest, GameTableNamesTheLayersAndKeepsTheTouchPlaneOutOfPhysics)
{
    Resources::SetRoot(TETHER_ASSETS_DIR);
    const char* names[] = {"Default", "TransparentFX", "Ignore Raycast", "Wall",       "Water",
                           "UI",      "Player",        "Input",          "CrushBlock", "PlayerInput"};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Layers::LayerToName(i), names[i]);
        EXPECT_EQ(Layers::NameToLayer(names[i]), i);
    }
    EXPECT_EQ(Layers::LayerToName(10), "");
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::NameToLayer("Lava"), -1);

    const int player = Layers::NameToLayer("Player");
    const int playerInput = Layers::NameToLayer("PlayerInput");
    const int input = Layers::NameToLayer("Input");
    const int ui = Layers::NameToLayer("UI");
    for (int ball : {player, playerInput})
        for (const char* solid : {"Wall", "Default", "CrushBlock"})
        {
            SCOPED_TRACE(solid);
            EXPECT_TRUE(Layers::Collides(ball, Layers::NameToLayer(solid)));
            EXPECT_TRUE(Layers::Collides(Layers::NameToLayer(solid), ball));
        }
    EXPECT_FALSE(Layers::Collides(player, playerInput)); // the two balls pass through each other
    for (int layer = 0; layer < 10; ++layer)
    {
        SCOPED_TRACE(names[layer]);
        EXPECT_FALSE(Layers::Collides(input, layer));
        EXPECT_FALSE(Layers::Collides(layer, input));
        EXPECT_FALSE(Layers::Collides(ui, layer));
    }
    EXPECT_EQ(Layers::CollisionMask(input) & 0x3FFu, 0u);
    EXPECT_EQ(Layers::CollisionMask(Layers::NameToLayer("Wall")) & (1u << player), 1u << player);
}

TEST_F(LayersTest, FollowsTheAssetsRootAndReportsBadSettings)
{
    Resources::SetRoot(tether::assettest::TestAssetsRoot());
    EXPECT_EQ(Layers::NameToLayer("Ghost"), 2);
    EXPECT_FALSE(Layers::Collides(2, 1));
    EXPECT_FALSE(Layers::Collides(2, 2));
    EXPECT_TRUE(Layers::Collides(1, 1));
    EXPECT_TRUE(Layers::Collides(0, 2));

    Resources::SetRoot(tether::assettest::TestAssetsRoot() + "/badlayers");
    try
    {
        Layers::Reload();
        FAIL() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        EXPECT_STREQ(error.what(), "settings/Layers.json: /ignoreCollisions/0/1: unknown layer \"Lava\"");
    }
}
