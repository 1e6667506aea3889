// The hinge joint: a body turning about one axis through its anchor, within limits when asked, and
// breaking above BreakForce.

#include "engine/physics/HingeJoint.h"

#include "PhysicsFixture.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

using namespace tether;
using namespace tether::physicstest;

namespace
{
class HingeJointTest : public PhysicsTest
{
protected:
    // A 1 kg box hanging 1 m below a world hinge at (0, 1, 0) that turns about z.
    HingeJoint& Pendulum()
    {
        GameObject& bob = world.CreateObject("Bob");
        bob.AddComponent<BoxCollider>().Size = glm::vec3(0.3f);
        bob.AddComponent<Rigidbody>();
        HingeJoint& hinge = bob.AddComponent<HingeJoint>();
        hinge.Anchor = {0, 1, 0};
        hinge.Axis = {0, 0, 1};
        return hinge;
    }
    Rigidbody& Bob() { return *world.Find("Bob")->GetComponent<Rigidbody>(); }
};

TEST_F(HingeJointTest, SwingsAboutItsAxisAroundTheAnchor)
{
    HingeJoint& hinge = Pendulum();
    Bob().SetVelocity({3, 0, 0});
    float widest = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        Steps(1);
        const glm::vec3 p = Bob().Position();
        ASSERT_NEAR(glm::distance(p, glm::vec3(0, 1, 0)), 1.0f, 0.02f) << "step " << i;
        ASSERT_NEAR(p.z, 0.0f, 1e-3f) << "step " << i; // in the plane across the axis
        widest = std::max(widest, std::abs(hinge.Angle()));
    }
    // 3 m/s at the bottom of a 1 m pendulum swings it out by about 57 degrees.
    EXPECT_NEAR(widest, 57.0f, 6.0f);
}

TEST_F(HingeJointTest, LimitsBoundTheAngle)
{
    HingeJoint& hinge = Pendulum();
    hinge.UseLimits = true;
    hinge.Limits.Min = -20.0f;
    hinge.Limits.Max = 20.0f;
    Bob().SetVelocity({3, 0, 0});
    float widest = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        Steps(1);
        widest = std::max(widest, std::abs(hinge.Angle()));
    }
    EXPECT_GT(widest, 15.0f);
    EXPECT_LT(widest, 23.0f);
}

TEST_F(HingeJointTest, BreaksAboveBreakForceAndLetsGo)
{
    HingeJoint& hinge = Pendulum();
    hinge.BreakForce = 5.0f; // hanging needs 9.81 N
    int breaks = 0;
    hinge.OnBreak.AddListener([&] { ++breaks; });
    Ref<HingeJoint> ref(hinge);
    Steps(3);
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(ref);
    Steps(30);
    EXPECT_LT(Bob().Position().y, -1.0f); // falling free
}

TEST_F(HingeJointTest, HingesToAConnectedBodyAtTheAutoConfiguredAnchor)
{
    GameObject& frame = world.CreateObject("Frame");
    frame.GetTransform().SetPosition({2, 3, 0});
    frame.AddComponent<BoxCollider>();
    Rigidbody& frameBody = frame.AddComponent<Rigidbody>();
    frameBody.IsKinematic = true;
    HingeJoint& hinge = Pendulum();
    world.Find("Bob")->GetTransform().SetPosition({2, 1, 0});
    hinge.ConnectedBody = frameBody;
    Steps(60);
    // The pivot (1 m above the bob) sits 1 m below the frame's centre, in the frame's own space.
    EXPECT_NEAR(hinge.ConnectedAnchor.y, -1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(Bob().Position(), glm::vec3(2, 2, 0)), 1.0f, 0.02f);
    // Carried along when the frame moves.
    for (int i = 0; i < 60; ++i)
    {
        frameBody.MovePosition(frameBody.Position() + glm::vec3(0.02f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(glm::distance(Bob().Position(), frameBody.Position() - glm::vec3(0, 1, 0)), 1.0f, 0.05f);
}
} // namespace
