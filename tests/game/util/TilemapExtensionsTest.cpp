// TilemapExtensions: tiles of a kind in scan order (rows by y, cells by x, z = 0) and the count of
// non-empty cells in the bounds.

#include "game/util/TilemapExtensions.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
// Checks which cells of a Tilemap are scanned, in what order, and how they are counted. Each test
// gets a fresh World from the fixture, builds maps in it through Map, and passes them to
// TilemapExtensions. Names reduces the returned tile pointers to strings, so that one comparison
// covers both content and order.
std::vector<std::string> Names(const std::vector<const Tile*>& tiles)
{
    std::vector<std::string> names;
    for (const Tile* tile : tiles)
        names.push_back(tile->Name);
    return names;
}

class TilemapTest : public ::testing::Test
{
protected:
    World world{1};
    // Fills the component while its object is still inert and activates it last. The world owns
    // the map, so the reference must not outlive the fixture.
    Tilemap& Map(glm::vec3 origin, glm::vec3 size, std::vector<TileCell> cells)
    {
        GameObject& object = world.CreateInertObject("Tilemap");
        Tilemap& map = object.AddComponent<Tilemap>();
        map.Origin = origin;
        map.Size = size;
        map.Palette = {{"A", TileKind::Tile},
                       {"B", TileKind::Tile},
                       {"W", TileKind::AnimatedTile},
                       {"C", TileKind::Tile},
                       {"Out", TileKind::Tile}};
        map.Cells = std::move(cells);
        world.Activate(object);
        return map;
    }
};
} // namespace

TEST_F(TilemapTest, ScansRowsByYThenCellsByXAtZeroAndPicksTheKind)
{
    // Origin -1 with size 3 by 2 covers x from -1 to 1 and y from -1 to 0. The cells are listed
    // out of scan order, so the expected order cannot come from the list. W is animated yet also
    // counts as a Tile.
    const Tilemap& map = Map(glm::vec3(-1, -1, 0), glm::vec3(3, 2, 1),
                             {{{1, 0, 0}, "C"},
                              {{-1, 0, 0}, "B"},
                              {{0, -1, 0}, "W"},
                              {{1, -1, 0}, "A"},
                              {{0, 0, 1}, "Out"},   // z = 1: never scanned
                              {{2, 0, 0}, "Out"}}); // past the bounds
    EXPECT_EQ(Names(TilemapExtensions::GetTiles<Tile>(map)), (std::vector<std::string>{"W", "A", "B", "C"}));
    const auto animated = TilemapExtensions::GetTiles<AnimatedTile>(map);
    ASSERT_EQ(animated.size(), 1u);
    EXPECT_EQ(animated[0]->Name, "W");
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(map), 4);
}

TEST_F(TilemapTest, EmptyBoundsHoldNoTiles)
{
    // A size of 0 covers no cell, not even the filled one at the origin.
    const Tilemap& map = Map(glm::vec3(0), glm::vec3(0), {{{0, 0, 0}, "A"}});
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(map), 0);
    EXPECT_TRUE(TilemapExtensions::GetTiles<Tile>(map).empty());
    const Tilemap& empty = Map(glm::vec3(0), glm::vec3(4, 4, 1), {});
    EXPECT_EQ(TilemapExtensions::GetNumberOfTiles(empty), 0);
}
