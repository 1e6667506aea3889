// The autoplay bot's wall snapshot and its grid. On content the game accepts but no level has, a wall of
// extreme size or position must not make an unbounded grid (or overflow its cell arithmetic), and ordinary
// walls beside it are still found. Against the physics world it stands in for, the wall behind a point must
// be the one a stick-now ray finds, for static walls and for a platform that moves and turns between frames
// (whose pose the snapshot follows without being taken again), including where the platform's front is
// flush with a wall's, the case where the two answers are closest.

#include "app/bot/WallSnapshot.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/NameTables.h"
#include "game/player/InputManager.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace tether;

namespace
{
// A static box collider on the wall layer.
GameObject& AddWall(World& world, const char* name, const glm::vec3& position, const glm::vec3& size)
{
    GameObject& wall = world.CreateObject(name);
    wall.SetLayer(LayerMask::NameToLayer(world, game::Layers::WALL));
    wall.GetTransform().SetPosition(position);
    wall.AddComponent<BoxCollider>().Size = size;
    return wall;
}

Collider* RayWall(World& world, const glm::vec3& from)
{
    const std::optional<RaycastHit> hit = world.GetSystem<PhysicsWorld>().Raycast(
        from, glm::vec3(0.0f, 0.0f, 1.0f), InputManager::kStickRayLength,
        LayerMask::GetMask(world, game::Layers::WALL));
    return hit ? hit->Collider.Get() : nullptr;
}

std::string NameOf(const Collider* collider)
{
    return collider ? collider->GetGameObject().GetName() : "none";
}
} // namespace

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
        const Collider* ordinary =
            AddWall(world, "Ordinary", glm::vec3(2.0f, 3.0f, 1.5f), glm::vec3(1.0f)).GetComponent<Collider>();
        AddWall(world, "Extreme", c.position, c.size);
        world.Frame(1.0f / 60.0f);

        GameObject& rigObject = world.CreateInertObject("Rig"); // never activated: no balls, no updates
        const InputManager& rig = rigObject.AddComponent<InputManager>();
        bot::WallSnapshot snapshot(world);
        snapshot.Take(rig);
        // In front of the ordinary wall, nearer than any other.
        EXPECT_EQ(snapshot.WallAt(glm::vec3(2.0f, 3.0f, 0.0f)).Wall.Get(), ordinary);
        snapshot.WallAt(glm::vec3(1.0e7f, -1.0e7f, 0.0f)); // outside the grid: answered, whatever it is
    }
}

TEST(WallSnapshot, AgreesWithThePhysicsWorldAsAPlatformMovesAndTurns)
{
    World world{1};
    world.GetLog().SetQuiet(true);
    // A wall whose front (z 0.4) the platform's is flush with, one further back, and a turned static one.
    AddWall(world, "Front", glm::vec3(-3.0f, 0.0f, 0.9f), glm::vec3(6.0f, 12.0f, 1.0f));
    AddWall(world, "Back", glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(14.0f, 14.0f, 1.0f));
    GameObject& turned = AddWall(world, "Turned", glm::vec3(4.5f, -4.0f, 1.2f), glm::vec3(2.0f, 2.0f, 1.0f));
    turned.GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    GameObject& platform =
        AddWall(world, "Platform", glm::vec3(0.0f, 1.0f, 0.9f), glm::vec3(5.0f, 5.0f, 1.0f));
    Rigidbody& body = platform.AddComponent<Rigidbody>();
    body.IsKinematic = true;
    body.UseGravity = false;
    world.Frame(1.0f / 60.0f);

    GameObject& rigObject = world.CreateInertObject("Rig"); // never activated: no balls, no updates
    const InputManager& rig = rigObject.AddComponent<InputManager>();
    bot::WallSnapshot snapshot(world);
    snapshot.Take(rig); // once: the frames below move the platform under it
    int platformHits = 0;
    for (int frame = 0; frame < 12; ++frame)
    {
        body.MovePosition(glm::vec3(0.15f * static_cast<float>(frame), 1.0f, 0.9f));
        body.MoveRotation(
            glm::angleAxis(glm::radians(7.3f * static_cast<float>(frame)), glm::vec3(0.0f, 0.0f, 1.0f)));
        world.Frame(1.0f / 60.0f);
        for (float x = -6.95f; x <= 7.0f; x += 0.173f)
            for (float y = -6.93f; y <= 7.0f; y += 0.191f)
            {
                const glm::vec3 from(x, y, -1.0f);
                const Collider* expected = RayWall(world, from);
                platformHits += expected == platform.GetComponent<Collider>();
                ASSERT_EQ(NameOf(snapshot.WallAt(from).Wall.Get()), NameOf(expected))
                    << "frame " << frame << " at (" << x << ", " << y << ")";
            }
    }
    EXPECT_GT(platformHits, 1000); // the platform was in the way, not just beside it
}
