// The autoplay bot's wall grid on content the game accepts but no level has: a wall of extreme size or
// position must not make an unbounded grid (or overflow its cell arithmetic), and ordinary walls beside it
// are still found.

#include "app/bot/WallSnapshot.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/core/NameTables.h"
#include "game/player/InputManager.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tether;

TEST(WallGrid, ExtremeWallsAreClippedAndOrdinaryOnesStillFound)
{
    const float huge = std::numeric_limits<float>::max();
    struct Case
    {
        const char* name;
        glm::vec3 position, size;
    };
    const Case cases[] = {
        {"HugeSize", glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(1.0e30f, 1.0e30f, 1.0f)},
        {"FarAway", glm::vec3(3.0e38f, -3.0e38f, 2.0f), glm::vec3(1.0f)},
        {"InfiniteSize", glm::vec3(0.0f, 50.0f, 2.0f), glm::vec3(huge, huge, 1.0f) * 4.0f},
        {"WideButThin", glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(1.0e9f, 0.01f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world{1};
        world.GetLog().SetQuiet(true);
        const int wallLayer = LayerMask::NameToLayer(world, game::Layers::WALL);
        auto addWall = [&](const char* name, const glm::vec3& position, const glm::vec3& size) -> BoxCollider&
        {
            GameObject& wall = world.CreateObject(name);
            wall.SetLayer(wallLayer);
            wall.GetTransform().SetPosition(position);
            BoxCollider& box = wall.AddComponent<BoxCollider>();
            box.Size = size;
            return box;
        };
        BoxCollider& ordinary = addWall("Ordinary", glm::vec3(2.0f, 3.0f, 1.5f), glm::vec3(1.0f));
        addWall("Extreme", c.position, c.size);
        world.Frame(1.0f / 60.0f);

        GameObject& rigObject = world.CreateInertObject("Rig"); // never activated: no balls, no updates
        const InputManager& rig = rigObject.AddComponent<InputManager>();
        bot::WallSnapshot snapshot(world);
        snapshot.Take(rig);
        // In front of the ordinary wall, nearer than any other.
        EXPECT_EQ(snapshot.WallAt(glm::vec3(2.0f, 3.0f, 0.0f)).Wall.Get(), &ordinary);
        snapshot.WallAt(glm::vec3(1.0e7f, -1.0e7f, 0.0f)); // outside the grid: answered, whatever it is
    }
}
