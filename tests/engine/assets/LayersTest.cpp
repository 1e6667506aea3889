// The layer table and collision matrix of a World, read from settings/Layers.json under its assets root.

#include "engine/assets/Layers.h"

#include "AssetTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
// Each test runs with a fresh World, so a layer table read under one test's assets root cannot
// carry over into another's. No root is set here: a test picks its own with Resources::SetRoot
// before it asks about layers.
class LayersTest : public ::testing::Test
{
protected:
    World world;
};
} // namespace

TEST_F(LayersTest, GameTableNamesTheLayersAndKeepsTheTouchPlaneOutOfPhysics)
{
    Resources::SetRoot(world, TETHER_ASSETS_DIR);
    const char* names[] = {"Default", "TransparentFX", "Ignore Raycast", "Wall",       "Water",
                           "UI",      "Player",        "Input",          "CrushBlock", "PlayerInput"};
    // The index in names is the layer number, and both directions are checked: 3 gives "Wall" and
    // "Wall" gives 3.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Layers::LayerToName(world, i), names[i]);
        EXPECT_EQ(Layers::NameToLayer(world, names[i]), i);
    }
    EXPECT_EQ(Layers::LayerToName(world, 10), "");
    // Layer 10 reads back as "", yet looking up "" must not find it: an empty name gives -1, like
    // an unknown one.
    EXPECT_EQ(Layers::NameToLayer(world, ""), -1);
    EXPECT_EQ(Layers::NameToLayer(world, "Lava"), -1);

    const int player = Layers::NameToLayer(world, "Player");
    const int playerInput = Layers::NameToLayer(world, "PlayerInput");
    const int input = Layers::NameToLayer(world, "Input");
    const int ui = Layers::NameToLayer(world, "UI");
    // Each pair is asked in both orders, because a rule held for one order only would make the
    // result depend on which layer comes first.
    for (int ball : {player, playerInput})
        for (const char* solid : {"Wall", "Default", "CrushBlock"})
        {
            SCOPED_TRACE(solid);
            EXPECT_TRUE(Layers::Collides(world, ball, Layers::NameToLayer(world, solid)));
            EXPECT_TRUE(Layers::Collides(world, Layers::NameToLayer(world, solid), ball));
        }
    EXPECT_FALSE(Layers::Collides(world, player, playerInput)); // the two balls pass through each other
    // The loop also reaches Input and UI themselves, so neither layer collides even with its own
    // kind.
    for (int layer = 0; layer < 10; ++layer)
    {
        SCOPED_TRACE(names[layer]);
        EXPECT_FALSE(Layers::Collides(world, input, layer));
        EXPECT_FALSE(Layers::Collides(world, layer, input));
        EXPECT_FALSE(Layers::Collides(world, ui, layer));
    }
    // 0x3FF has the low ten bits set, one for each named layer; bits of unnamed layers are left
    // unchecked.
    EXPECT_EQ(Layers::CollisionMask(world, input) & 0x3FFu, 0u);
    // Player is layer 6, so its bit in Wall's mask is 1u << 6, which is 64.
    EXPECT_EQ(Layers::CollisionMask(world, Layers::NameToLayer(world, "Wall")) & (1u << player),
              1u << player);
}

TEST_F(LayersTest, FollowsTheAssetsRootAndReportsBadSettings)
{
    Resources::SetRoot(world, tether::assettest::TestAssetsRoot());
    EXPECT_EQ(Layers::NameToLayer(world, "Ghost"), 2);
    // Ghost (2) ignores layer 1 and itself, while 1 with 1 and 0 with 2 still collide: ignoring a
    // pair leaves the other pairs of its layers alone.
    EXPECT_FALSE(Layers::Collides(world, 2, 1));
    EXPECT_FALSE(Layers::Collides(world, 2, 2));
    EXPECT_TRUE(Layers::Collides(world, 1, 1));
    EXPECT_TRUE(Layers::Collides(world, 0, 2));

    Resources::SetRoot(world, tether::assettest::TestAssetsRoot() + "/badlayers");
    try
    {
        // Only the reload is inside the try, so the error has to come from reading the settings
        // again under the new root.
        Layers::Reload(world);
        FAIL() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        // The pointer counts from 0: /ignoreCollisions/0/1 is the second name of the first pair.
        EXPECT_STREQ(error.what(), "settings/Layers.json: /ignoreCollisions/0/1: unknown layer \"Lava\"");
    }
}
