// The autoplay bot's wall snapshot against the physics world it stands in for: the wall behind a point must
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

#include <string>

using namespace tether;

namespace
{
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

TEST(WallSnapshot, AgreesWithThePhysicsWorldAsAPlatformMovesAndTurns)
{
    World world{1};
    world.GetLog().SetQuiet(true);
    const int wallLayer = LayerMask::NameToLayer(world, game::Layers::WALL);
    auto addBox = [&](const char* name, const glm::vec3& position, const glm::vec3& scale) -> GameObject&
    {
        GameObject& object = world.CreateObject(name);
        object.SetLayer(wallLayer);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<BoxCollider>();
        return object;
    };
    // A wall whose front (z 0.4) the platform's is flush with, one further back, and a turned static one.
    addBox("Front", glm::vec3(-3.0f, 0.0f, 0.9f), glm::vec3(6.0f, 12.0f, 1.0f));
    addBox("Back", glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(14.0f, 14.0f, 1.0f));
    GameObject& turned = addBox("Turned", glm::vec3(4.5f, -4.0f, 1.2f), glm::vec3(2.0f, 2.0f, 1.0f));
    turned.GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    GameObject& platform = addBox("Platform", glm::vec3(0.0f, 1.0f, 0.9f), glm::vec3(5.0f, 5.0f, 1.0f));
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
