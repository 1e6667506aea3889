// A thrown ball in flight: the watchdog that frees the rig when there is no wall to stick to, the stretch
// limit of the rope and the drift back toward the surface behind the ball.

#include "engine/physics/PhysicsWorld.h"
#include "game/player/RigFixture.h"

#include <glm/geometric.hpp>

using namespace tether;
using namespace tether::test;

namespace
{
struct WatchdogCase
{
    const char* name;
    bool wall;                           // a wall behind the whole flight
    std::optional<SpecialAreaType> area; // its kind; none: a plain wall
    bool releases;
};

class WatchdogTest : public RigFixture, public ::testing::WithParamInterface<WatchdogCase>
{
};

TEST_P(WatchdogTest, FlightWithoutAStickableWallFreesBothBalls)
{
    const WatchdogCase& c = GetParam();
    if (c.wall)
        AddWall("Wall", glm::vec2(0.0f, 0.0f), glm::vec2(40.0f, 40.0f), c.area);
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
    Throw(*right, glm::vec2(0.0f, -0.5f));
    const double launched = world.GetTime().ScaledTime;
    const double deadline = launched + config->PlayerStuckWatchdogTime;

    while (world.GetTime().ScaledTime < deadline - 0.05)
        Frame();
    EXPECT_TRUE(left->IsKinematic) << "released before the watchdog time";
    EXPECT_FALSE(rig->IsBoostMovement());

    while (world.GetTime().ScaledTime < deadline + 0.05)
        Frame();
    EXPECT_EQ(!left->IsKinematic, c.releases);
    EXPECT_EQ(rig->IsBoostMovement(), c.releases);
    EXPECT_FALSE(rig->IsIdle());
    if (c.releases)
    {
        EXPECT_EQ(left->Constraints, Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation);
        // Both fall from here until one of them is stuck by a press.
        Frames(30);
        EXPECT_LT(left->Velocity().y, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flight, WatchdogTest,
    ::testing::Values(WatchdogCase{"NoWall", false, std::nullopt, true},
                      WatchdogCase{"NonStickyWall", true, SpecialAreaType::NonSticky, true},
                      WatchdogCase{"RefusingLeftOnlyWall", true, SpecialAreaType::LeftOnly, true},
                      WatchdogCase{"PlainWall", true, std::nullopt, false},
                      WatchdogCase{"RightOnlyWall", true, SpecialAreaType::RightOnly, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFixture, PressWhileBothFlySticksEitherBallOverAWall)
{
    AddWall("Wall", glm::vec2(0.0f, -20.0f), glm::vec2(40.0f, 10.0f)); // far below: only the fall reaches it
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
    Throw(*right, glm::vec2(0.0f, -0.5f));
    for (int i = 0; i < 600 && !rig->IsBoostMovement(); ++i)
        Frame();
    ASSERT_TRUE(rig->IsBoostMovement());
    for (int i = 0; i < 600 && left->Position().y > -16.0f && right->Position().y > -16.0f; ++i)
        Frame();
    Tap();
    EXPECT_TRUE(left->IsKinematic || right->IsKinematic);
    EXPECT_TRUE(rig->IsIdle());
    EXPECT_FALSE(rig->IsBoostMovement());
}

// With the joint intact, a free ball reaching MaxBallsDistance stops dead; after BreakJoint it flies on.
TEST_F(RigFixture, StretchLimitHoldsTheFreeBallUntilTheJointBreaks)
{
    const float limit = config->MaxBallsDistance;
    config->PlayerStuckWatchdogTime = 10.0f;
    joint->Spring = 0.0f; // a slack rope: only the stretch limit holds the ball
    joint->Damper = 0.0f;
    right->Drag = 0.0f;
    PlaceBall(*left, glm::vec2(0.0f, 0.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, -4.0f), true);
    Throw(*right, glm::vec2(0.0f, -4.0f)); // the grab's leash: a pull of 4 units, 1.5 F upward
    float farthest = 0.0f;
    for (int i = 0; i < 55; ++i)
    {
        Frame();
        farthest = std::max(farthest, rig->RigidbodiesDistanceNoZ());
    }
    // One physics step past the limit at most: the step that reached it moved the ball on once.
    EXPECT_GE(farthest, limit);
    EXPECT_LT(farthest, limit + 0.25f);

    rig->BreakJoint();
    Frame();
    EXPECT_EQ(rig->GetGameObject().GetComponentInChildren<SpringJoint>(), nullptr);
    EXPECT_TRUE(rig->IsJointBroke());
    PlaceBall(*right, glm::vec2(0.0f, 3.9f), false);
    right->SetVelocity(glm::vec3(0.0f, 10.0f, 0.0f));
    Frames(20);
    EXPECT_GT(rig->RigidbodiesDistanceNoZ(), limit + 1.0f);
}

// A launched ball more than a unit in front of the surface behind it drifts back at 5 units per second.
TEST_F(RigFixture, FlyingBallDriftsTowardTheSurfaceBehindIt)
{
    joint->Spring = 0.0f; // nothing pulls the ball back toward the anchor's plane
    joint->Damper = 0.0f;
    PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, 0.0f), true);
    Grab(*right);
    DragTo(glm::vec2(0.0f, -0.5f));
    // The hold puts the ball one unit in front of the nearest Input or Default surface behind the target.
    EXPECT_NEAR(right->Position().z, 0.0f, 1e-3f);
    Release();
    Frames(6); // that surface is still where it was: no drift
    EXPECT_NEAR(right->Position().z, 0.0f, 1e-3f);
    // The touch plane moves back to z = 3: the flying ball is now two units in front of it.
    touchPlane->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 3.05f));
    world.GetSystem<PhysicsWorld>().SyncTransforms(); // queries see a moved static collider after this
    Frames(6);                                        // 0.1 s at 5 units per second
    EXPECT_NEAR(right->Position().z, 0.5f, 2e-3f);
    EXPECT_EQ(right->Constraints, Rigidbody::kFreezeRotation); // z no longer frozen
    Frames(30); // it stops within a step of one unit in front of the plane
    EXPECT_GE(right->Position().z, 2.0f - 1e-3f);
    EXPECT_LT(right->Position().z, 2.0f + 5.0f * kFrame);
}
} // namespace
