// The spring joint between two bodies: a radial spring outside [MinDistance, MaxDistance], stable when
// stiff, breaking above BreakForce, and keeping the tied bodies from colliding unless asked.

#include "engine/physics/SpringJoint.h"

#include "PhysicsFixture.h"

#include <glm/geometric.hpp>

#include <cmath>

using namespace tether;
using namespace tether::physicstest;

namespace
{
class SpringJointTest : public PhysicsTest
{
protected:
    // A kinematic anchor at the origin and a 1 kg ball hanging from it by a spring.
    SpringJoint& Hang(const glm::vec3& ballPosition, float spring, float minDistance, float maxDistance)
    {
        GameObject& anchor = Ball("Anchor", {0, 0, 0});
        anchor.GetComponent<Rigidbody>()->IsKinematic = true;
        GameObject& ball = Ball("Ball", ballPosition);
        ball.GetComponent<Rigidbody>()->Constraints = Rigidbody::kFreezeRotation;
        SpringJoint& joint = ball.AddComponent<SpringJoint>();
        joint.ConnectedBody = anchor.GetComponent<Rigidbody>();
        joint.AutoConfigureConnectedAnchor = false; // anchors at both centres: a radial distance
        joint.Spring = spring;
        joint.Damper = 2.0f;
        joint.MinDistance = minDistance;
        joint.MaxDistance = maxDistance;
        return joint;
    }
    Rigidbody& BallBody() { return *world.Find("Ball")->GetComponent<Rigidbody>(); }
};

TEST_F(SpringJointTest, HoldsAPullAtMaxDistancePlusTheStretchTheForceNeeds)
{
    // Gravity pulls 9.81 N; a 200 N/m spring stretches 9.81 / 200 past the 2 m maximum.
    SpringJoint& joint = Hang({0, -1.5f, 0}, 200.0f, 0.0f, 2.0f);
    joint.Damper = 20.0f;
    float farthest = 0.0f;
    for (int i = 0; i < 600; ++i)
    {
        Steps(1);
        farthest = std::max(farthest, joint.CurrentDistance());
    }
    EXPECT_NEAR(joint.CurrentDistance(), 2.0f + 9.81f / 200.0f, 5e-3f);
    EXPECT_NEAR(BallBody().Position().x, 0.0f, 0.01f); // hanging straight down
    EXPECT_NEAR(joint.CurrentForce(), 9.81f, 0.1f);
    EXPECT_LT(farthest, 2.3f); // the drop never ran away
}

TEST_F(SpringJointTest, InsideTheBandTheSpringDoesNothing)
{
    SpringJoint& joint = Hang({0, -0.5f, 0}, 200.0f, 0.25f, 2.0f);
    Rigidbody& ball = BallBody();
    ball.UseGravity = false;
    ball.SetVelocity({0, -1, 0});
    Steps(60); // from 0.5 m to 1.5 m at 1 m/s: inside the band all along
    EXPECT_EQ(joint.CurrentForce(), 0.0f);
    EXPECT_NEAR(ball.Position().y, -1.5f, 1e-4f);
    EXPECT_NEAR(ball.Velocity().y, -1.0f, 1e-5f);
    // Below the minimum it pushes apart.
    ball.SetVelocity({0, 3, 0});
    float most = 0.0f;
    for (int i = 0; i < 45; ++i)
    {
        Steps(1);
        most = std::max(most, joint.CurrentForce());
    }
    EXPECT_GT(most, 0.0f);
    EXPECT_LT(ball.Velocity().y, -1.0f); // bounced back
    EXPECT_GT(joint.CurrentDistance(), 0.25f);
}

TEST_F(SpringJointTest, AStiffSpringStaysStable)
{
    // Stiff enough that an explicit spring would blow up at this step: k / m * dt^2 = 28.
    SpringJoint& joint = Hang({3.0f, 0, 0}, 100000.0f, 0.0f, 1.0f);
    for (int i = 0; i < 300; ++i)
    {
        Steps(1);
        ASSERT_TRUE(std::isfinite(BallBody().Position().x));
        ASSERT_LT(joint.CurrentDistance(), 3.05f) << "step " << i;
    }
    EXPECT_NEAR(joint.CurrentDistance(), 1.0f, 0.01f); // at the limit, give or take a jitter
}

TEST_F(SpringJointTest, BreaksAboveBreakForceAndIsRemoved)
{
    SpringJoint& joint = Hang({0, -2, 0}, 500.0f, 0.0f, 2.0f);
    joint.BreakForce = 50.0f;
    int breaks = 0;
    joint.OnBreak.AddListener([&] { ++breaks; });
    Ref<SpringJoint> ref(joint);
    Steps(30);
    ASSERT_TRUE(ref); // hanging needs 9.81 N
    EXPECT_EQ(breaks, 0);

    BallBody().AddForce({0, -20, 0}, ForceMode::Impulse); // a jolt needs far more
    Steps(1);
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(ref); // destroyed at the end of that frame
    const float y = BallBody().Position().y;
    Steps(30);
    EXPECT_LT(BallBody().Position().y, y - 3.0f); // falling free
    EXPECT_EQ(breaks, 1);
}

TEST_F(SpringJointTest, TiedBodiesCollideOnlyWhenEnabled)
{
    for (bool enableCollision : {false, true})
    {
        SCOPED_TRACE(enableCollision ? "EnableCollision" : "NoCollision");
        World local(9);
        local.GetTime().FixedDeltaTime = kStep;
        // Two overlapping balls without gravity; the spring's band covers their distance.
        GameObject& a = local.CreateObject("A");
        a.AddComponent<SphereCollider>();
        Rigidbody& bodyA = a.AddComponent<Rigidbody>();
        bodyA.UseGravity = false;
        GameObject& b = local.CreateObject("B");
        b.GetTransform().SetPosition({0.5f, 0, 0});
        b.AddComponent<SphereCollider>();
        Rigidbody& bodyB = b.AddComponent<Rigidbody>();
        bodyB.UseGravity = false;
        SpringJoint& joint = b.AddComponent<SpringJoint>();
        joint.ConnectedBody = bodyA;
        joint.AutoConfigureConnectedAnchor = false;
        joint.MaxDistance = 5.0f;
        joint.EnableCollision = enableCollision;
        for (int i = 0; i < 10; ++i)
            local.Frame(kStep);
        const float apart = glm::distance(bodyA.Position(), bodyB.Position());
        if (enableCollision)
            EXPECT_GT(apart, 0.9f); // pushed out of each other
        else
            EXPECT_NEAR(apart, 0.5f, 1e-4f);
    }
}

TEST_F(SpringJointTest, AutoConfiguredAnchorKeepsTheStartingOffset)
{
    // With the connected anchor placed where the ball starts, the rest shape is the starting offset.
    GameObject& anchor = Ball("Anchor", {0, 0, 0});
    anchor.GetComponent<Rigidbody>()->IsKinematic = true;
    GameObject& ball = Ball("Ball", {3, 0, 0});
    SpringJoint& joint = ball.AddComponent<SpringJoint>();
    joint.ConnectedBody = anchor.GetComponent<Rigidbody>();
    joint.Spring = 1000.0f;
    joint.Damper = 20.0f;
    Steps(120);
    EXPECT_EQ(joint.ConnectedAnchor, glm::vec3(3, 0, 0));
    EXPECT_NEAR(BallBody().Position().x, 3.0f, 0.01f);
    EXPECT_NEAR(BallBody().Position().y, -9.81f / 1000.0f, 2e-3f);
}
} // namespace
