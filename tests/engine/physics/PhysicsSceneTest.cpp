// The physics components as authored data: a scene file with every one of them loads through their
// descriptions and plays.

#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/TriggerEvents.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <filesystem>

using namespace tether;

namespace
{
constexpr float kStep = 1.0f / 60.0f;

std::string ScenePath()
{
    // Beside this file; named from the tests' data folder, since __FILE__ may be relative (ccache).
    return (std::filesystem::path(TETHER_TEST_DATA_DIR).parent_path() / "engine" / "physics" / "scenes" /
            "PhysicsScene.json")
        .string();
}

TEST(PhysicsScene, LoadsEveryComponentFromItsDescriptionAndPlays)
{
    World world(1);
    world.GetTime().FixedDeltaTime = kStep;
    GameObject& level = Resources::LoadScene(world, ScenePath());
    const auto find = [&](const char* path) -> GameObject&
    { return level.GetTransform().Find(path)->GetGameObject(); };
    GameObject& left = find("BallLeft");
    GameObject& right = find("BallRight");

    // Fields as authored.
    const Rigidbody& anchor = *left.GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(anchor.Mass, 2.0f);
    EXPECT_TRUE(anchor.IsKinematic);
    EXPECT_EQ(anchor.Constraints, Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation);
    EXPECT_FLOAT_EQ(left.GetComponent<SphereCollider>()->Friction, 0.2f);
    EXPECT_FLOAT_EQ(left.GetComponent<SphereCollider>()->Bounciness, 0.1f);
    const Rigidbody& ball = *right.GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(ball.Drag, 0.5f);
    EXPECT_FLOAT_EQ(ball.AngularDrag, 0.1f);
    const SpringJoint& spring = *right.GetComponent<SpringJoint>();
    EXPECT_EQ(spring.ConnectedBody.Get(), &anchor);
    EXPECT_FLOAT_EQ(spring.Spring, 400.0f);
    EXPECT_FLOAT_EQ(spring.Damper, 10.0f);
    EXPECT_FLOAT_EQ(spring.MinDistance, 0.5f);
    EXPECT_FLOAT_EQ(spring.MaxDistance, 2.0f);
    EXPECT_FALSE(spring.AutoConfigureConnectedAnchor);
    EXPECT_FLOAT_EQ(spring.BreakForce, 1000.0f);
    EXPECT_EQ(find("Floor").GetComponent<BoxCollider>()->Size, glm::vec3(20, 1, 20));
    const TriggerEvents& events = *find("Zone").GetComponent<TriggerEvents>();
    EXPECT_TRUE(events.Once);
    ASSERT_EQ(events.OnEnter.Entries.size(), 1u);
    GameObject& door = find("Door");
    EXPECT_EQ(door.GetComponent<CapsuleCollider>()->Direction, 1);
    EXPECT_EQ(door.GetComponent<ConvexCollider>()->Points.size(), 4u);
    const HingeJoint& hinge = *door.GetComponent<HingeJoint>();
    EXPECT_TRUE(hinge.UseLimits);
    EXPECT_FLOAT_EQ(hinge.Limits.Min, -45.0f);
    EXPECT_FLOAT_EQ(hinge.Limits.Max, 90.0f);
    EXPECT_FLOAT_EQ(hinge.Limits.ContactDistance, 0.1f);

    // It plays: the ball hangs on its spring, the door on its hinge.
    for (int i = 0; i < 120; ++i)
        world.Frame(kStep);
    EXPECT_NEAR(spring.CurrentDistance(), 2.0f + 9.81f / 400.0f, 0.01f);
    EXPECT_NEAR(glm::distance(door.GetComponent<Rigidbody>()->Position(), glm::vec3(8, 2, 0)), 0.0f, 0.05f);

    // Cut loose, the ball falls into the zone, whose hook (bound in the file) stops it there.
    world.Destroy(right.GetComponent<SpringJoint>());
    for (int i = 0; i < 90; ++i)
        world.Frame(kStep);
    EXPECT_TRUE(ball.IsKinematic);
    EXPECT_NEAR(ball.Position().y, 0.0f, 1.0f);
    EXPECT_GT(ball.Position().y, -3.0f); // well above the floor
}
} // namespace
