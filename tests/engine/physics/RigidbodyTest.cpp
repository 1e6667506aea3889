// Rigid bodies: motion under gravity, drag and forces against closed forms, frozen axes, kinematic moves
// that push, run-time kind switches, teleports, sleeping, compound bodies, and slow motion.

#include "PhysicsFixture.h"

#include <glm/geometric.hpp>

#include <cmath>

using namespace tether;
using namespace tether::physicstest;

namespace
{
// ---- Falling bodies against the closed form ----

struct FallCase
{
    const char* name;
    glm::vec3 gravity;
    float mass;
    float drag; // per second
    glm::vec3 initialVelocity;
    float seconds;
    bool useGravity = true;
};

// Continuous motion from rest at the origin: dv/dt = g - c v.
void ClosedForm(const FallCase& c, glm::vec3& position, glm::vec3& velocity)
{
    const glm::vec3 g = c.useGravity ? c.gravity : glm::vec3(0.0f);
    const float t = c.seconds;
    if (c.drag == 0.0f)
    {
        velocity = c.initialVelocity + g * t;
        position = c.initialVelocity * t + 0.5f * g * t * t;
        return;
    }
    const glm::vec3 terminal = g / c.drag;
    const float decay = std::exp(-c.drag * t);
    velocity = terminal + (c.initialVelocity - terminal) * decay;
    position = terminal * t + (c.initialVelocity - terminal) * (1.0f - decay) / c.drag;
}

class FallingBody : public PhysicsTest, public ::testing::WithParamInterface<FallCase>
{
};

TEST_P(FallingBody, FollowsTheClosedFormWithinOneStepOfError)
{
    const FallCase& c = GetParam();
    Physics().SetGravity(c.gravity);
    GameObject& ball = Ball("Ball", {0, 0, 0}, 0.5f, c.mass);
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.Drag = c.drag;
    rb.UseGravity = c.useGravity;
    rb.SetVelocity(c.initialVelocity);

    Steps(static_cast<int>(std::lround(c.seconds / kStep)));

    glm::vec3 expectedPosition, expectedVelocity;
    ClosedForm(c, expectedPosition, expectedVelocity);
    // Stepping at dt is first-order accurate: the error grows with dt and the time simulated.
    const float scale = glm::length(c.gravity) + c.drag * glm::length(c.initialVelocity);
    const float positionTolerance = scale * kStep * c.seconds + 1e-3f;
    const float velocityTolerance = scale * kStep * (1.0f + c.drag * c.seconds) + 1e-3f;
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(rb.Position()[axis], expectedPosition[axis], positionTolerance) << "axis " << axis;
        EXPECT_NEAR(rb.Velocity()[axis], expectedVelocity[axis], velocityTolerance) << "axis " << axis;
    }
    // The Transform shows where the body is.
    EXPECT_EQ(ball.GetTransform().Position(), rb.Position());
}

INSTANTIATE_TEST_SUITE_P(
    Rigidbody, FallingBody,
    ::testing::Values(FallCase{"FreeFallForOneSecond", {0, -9.81f, 0}, 1.0f, 0.0f, {0, 0, 0}, 1.0f},
                      FallCase{"HeavyBodyFallsAlike", {0, -9.81f, 0}, 50.0f, 0.0f, {0, 0, 0}, 1.0f},
                      FallCase{"ThrownUpwardRisesThenFalls", {0, -9.81f, 0}, 1.0f, 0.0f, {0, 5, 0}, 1.5f},
                      FallCase{"SidewaysThrowKeepsItsSpeed", {0, -9.81f, 0}, 2.0f, 0.0f, {3, 0, -1}, 1.0f},
                      FallCase{"CustomGravity", {0.5f, -1.62f, 0}, 1.0f, 0.0f, {0, 0, 0}, 2.0f},
                      FallCase{"DragApproachesTerminalSpeed", {0, -9.81f, 0}, 1.0f, 2.0f, {0, 0, 0}, 2.0f},
                      FallCase{"DragSlowsAThrow", {0, 0, 0}, 1.0f, 0.5f, {10, 0, 0}, 2.0f},
                      FallCase{
                          "NoGravityKeepsItsVelocity", {0, -9.81f, 0}, 1.0f, 0.0f, {1, 2, 0}, 1.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Forces ----

struct ForceCase
{
    const char* name;
    ForceMode mode;
    glm::vec3 expectedVelocity; // after one step, for (2, 4, -6) on a 2 kg body
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase>
{
};

TEST_P(ForceModes, ChangeVelocityAsTheModeSays)
{
    GameObject& ball = Ball("Ball", {0, 0, 0}, 0.5f, 2.0f);
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.UseGravity = false;
    rb.AngularDrag = 0.0f;
    rb.AddForce({2, 4, -6}, GetParam().mode);
    Steps(1);
    const glm::vec3 v = rb.Velocity();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(v[axis], GetParam().expectedVelocity[axis], 1e-5f) << "axis " << axis;
}

INSTANTIATE_TEST_SUITE_P(
    Rigidbody, ForceModes,
    ::testing::Values(ForceCase{"ForceActsOverOneStep", ForceMode::Force, glm::vec3(1, 2, -3) * kStep},
                      ForceCase{"AccelerationIgnoresMass", ForceMode::Acceleration,
                                glm::vec3(2, 4, -6) * kStep},
                      ForceCase{"ImpulseDividesByMass", ForceMode::Impulse, {1, 2, -3}},
                      ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, {2, 4, -6}}),
    [](const auto& info) { return std::string(info.param.name); });

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, ExplosionPushesAwayWithLinearFalloffAndLift)
{
    struct Case
    {
        const char* name;
        glm::vec3 ballPosition;
        float upwards;
        glm::vec3 expectedVelocity; // 1 kg ball of radius 0.5, impulse 10 at the origin, radius 5
    };
    // The nearest point of the ball at (2, 0, 0) is 1.5 from the centre: 10 * (1 - 1.5 / 5) = 7.
    const glm::vec3 lifted = glm::normalize(glm::vec3(1.5f, 1.0f, 0.0f)) * 7.0f;
    const Case cases[] = {
        {"InsideTheRadius", {2, 0, 0}, 0.0f, {7, 0, 0}},
        {"OutsideTheRadius", {6, 0, 0}, 0.0f, {0, 0, 0}},
        {"UpwardsModifierLifts", {2, 0, 0}, 1.0f, lifted},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World local(3);
        local.GetTime().FixedDeltaTime = kStep;
        GameObject& ball = local.CreateObject("Ball");
        ball.GetTransform().SetPosition(c.ballPosition);
        ball.AddComponent<SphereCollider>();
        Rigidbody& rb = ball.AddComponent<Rigidbody>();
        rb.UseGravity = false;
        rb.Constraints = Rigidbody::kFreezeRotation;
        rb.AddExplosionForce(10.0f, {0, 0, 0}, 5.0f, c.upwards, ForceMode::Impulse);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(rb.Velocity()[axis], c.expectedVelocity[axis], 1e-4f) << "axis " << axis;
    }
}

// ---- Frozen axes ----

TEST_F(RigidbodyTest, FrozenZStaysExactlyOnItsPlaneThroughContactsAndPushes)
{
    // A slope tilted about x: contacts with it push along z as well as up.
    GameObject& slope = StaticBox("Slope", {0, -1, 0}, {20, 1, 20});
    slope.GetTransform().SetRotation(EulerDegreesToQuat({25, 0, 10}));
    const float plane = 0.3f; // not a round binary number
    GameObject& ball = Ball("Ball", {0, 1, plane});
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.Constraints = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;

    for (int i = 0; i < 180; ++i)
    {
        if (i % 20 == 0)
            rb.AddForce({1, 2, 3}, ForceMode::Impulse);
        if (i == 90)
            rb.SetVelocity({0, 0, 4});
        Steps(1);
        ASSERT_EQ(rb.Position().z, plane) << "step " << i;
        ASSERT_EQ(ball.GetTransform().Position().z, plane) << "step " << i;
        ASSERT_EQ(rb.Velocity().z, 0.0f) << "step " << i;
    }
    EXPECT_NE(rb.Position().x, 0.0f); // it did move, in its plane
}

TEST_F(RigidbodyTest, FreezingAnAxisKeepsThePlaneItHadThen)
{
    GameObject& ball = Ball("Ball", {0, 0, 0});
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.UseGravity = false;
    rb.SetVelocity({0, 0, 2});
    Steps(30);
    const float z = rb.Position().z;
    EXPECT_GT(z, 0.9f);
    rb.SetConstraints(Rigidbody::kFreezePositionZ);
    EXPECT_EQ(rb.Velocity().z, 0.0f); // freezing stops motion along the axis
    Steps(30);
    EXPECT_EQ(rb.Position().z, z);
    // Unfreezing lets the axis move again.
    rb.Constraints = 0;
    rb.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Steps(30);
    EXPECT_GT(rb.Position().z, z + 0.4f);
}

// ---- Kinematic bodies ----

TEST_F(RigidbodyTest, KinematicMovePositionPushesASleepingDynamicBody)
{
    Ground();
    GameObject& ball = Ball("Ball", {2, 0.5f, 0});
    GameObject& pusher = world.CreateObject("Pusher");
    pusher.GetTransform().SetPosition({0, 0.5f, 0});
    pusher.AddComponent<BoxCollider>();
    Rigidbody& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.IsKinematic = true;
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.Constraints = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;
    Steps(240); // settle on the ground and fall asleep: the push must wake it
    ASSERT_TRUE(rb.IsSleeping());

    const float speed = 3.0f;
    for (int i = 0; i < 90; ++i)
    {
        const glm::vec3 from = kinematic.Position();
        kinematic.MovePosition(from + glm::vec3(speed * kStep, 0, 0));
        EXPECT_EQ(kinematic.Position(), from); // the move happens in the step
        Steps(1);
    }
    EXPECT_NEAR(kinematic.Position().x, 90 * speed * kStep, 1e-3f);
    EXPECT_EQ(pusher.GetTransform().Position(), kinematic.Position());
    // The ball was shoved ahead of the box (box half-width 0.5 + ball radius 0.5), not run through.
    EXPECT_GT(rb.Position().x, kinematic.Position().x + 0.95f);
    EXPECT_GT(rb.Velocity().x, 0.0f);
}

TEST_F(RigidbodyTest, KindSwitchesApplyAtOnce)
{
    GameObject& ball = Ball("Ball", {0, 10, 0}, 0.5f, 2.0f);
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    Steps(30);
    EXPECT_LT(rb.Velocity().y, -4.0f);

    rb.SetKinematic(true);
    const glm::vec3 held = rb.Position();
    EXPECT_EQ(rb.Velocity(), glm::vec3(0.0f));
    Steps(30);
    EXPECT_EQ(rb.Position(), held); // kinematic: gravity no longer moves it
    rb.AddForce({0, 0, 100}, ForceMode::Impulse);
    EXPECT_EQ(rb.Velocity(), glm::vec3(0.0f)); // and forces do not either

    // Written as a field, the switch back counts for the very next call.
    rb.IsKinematic = false;
    rb.AddForce({0, 0, 5}, ForceMode::Impulse);
    EXPECT_NEAR(rb.Velocity().z, 2.5f, 1e-6f);
    Steps(1);
    EXPECT_LT(rb.Position().y, held.y);
}

// A kinematic body moved each step to where it already is: its Transform shows that place after every
// step, also after code moved the Transform, or a parent, in between.
TEST_F(RigidbodyTest, AKinematicBodyHeldInPlaceKeepsItsTransformThere)
{
    GameObject& holder = world.CreateObject("Holder");
    GameObject& ball = Ball("Held", {0, 0, 0});
    ball.GetTransform().SetParent(&holder.GetTransform());
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.IsKinematic = true;
    const glm::vec3 spot(2, 3, 0);
    const auto hold = [&](int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            rb.MovePosition(spot);
            Steps(1);
        }
    };
    hold(3);
    EXPECT_EQ(ball.GetTransform().Position(), spot);
    ball.GetTransform().SetPosition({5, 5, 5}); // a teleport, then held again
    hold(2);
    EXPECT_EQ(ball.GetTransform().Position(), spot);
    holder.GetTransform().SetPosition({0, 10, 0}); // the parent moves: the body goes with it, then back
    hold(2);
    EXPECT_EQ(ball.GetTransform().Position(), spot);
    EXPECT_EQ(rb.Position(), spot);
}

// Each field written directly counts from the next call (or step), however the fields are compared.
TEST_F(RigidbodyTest, FieldsWrittenDirectlyCountFromTheNextCall)
{
    struct Case
    {
        const char* name;
        void (*write)(Rigidbody&);
        glm::vec3 now;   // after SetVelocity({1, 0, 0}) and AddForce({0, 0, 4}, Impulse)
        glm::vec3 later; // and after one step
    };
    const float drag = 1.0f / (1.0f + 10.0f * kStep);
    const Case cases[] = {
        {"Mass", [](Rigidbody& rb) { rb.Mass = 4.0f; }, {1, 0, 1}, {1, 0, 1}},
        {"Constraints",
         [](Rigidbody& rb) { rb.Constraints = Rigidbody::kFreezePositionX; },
         {0, 0, 4},
         {0, 0, 4}},
        {"UseGravity", [](Rigidbody& rb) { rb.UseGravity = true; }, {1, 0, 4}, {1, -9.81f * kStep, 4}},
        {"Drag", [](Rigidbody& rb) { rb.Drag = 10.0f; }, {1, 0, 4}, {drag, 0, 4 * drag}},
        {"NegativeZeroDrag", [](Rigidbody& rb) { rb.Drag = -0.0f; }, {1, 0, 4}, {1, 0, 4}},
    };
    const auto expectNear = [](const glm::vec3& actual, const glm::vec3& expected)
    {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << "axis " << axis;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& ball = Ball(c.name, {0, 0, 0});
        Rigidbody& rb = *ball.GetComponent<Rigidbody>();
        rb.UseGravity = false;
        Steps(1);
        c.write(rb);
        rb.SetVelocity({1, 0, 0});
        rb.AddForce({0, 0, 4}, ForceMode::Impulse);
        expectNear(rb.Velocity(), c.now);
        Steps(1);
        expectNear(rb.Velocity(), c.later);
        world.DestroyImmediate(ball);
    }
}

// A body keeps its slot for fast reads: once switched off it must let go of it, even when another body
// takes the freed slot, and switched on again it must read its own new one.
TEST_F(RigidbodyTest, ASwitchedOffBodyLetsGoOfItsSlot)
{
    GameObject& a = Ball("A", {0, 10, 0});
    Rigidbody& rbA = *a.GetComponent<Rigidbody>();
    Steps(10);
    rbA.SetEnabled(false);
    GameObject& b = Ball("B", {7, 20, 0});
    Rigidbody& rbB = *b.GetComponent<Rigidbody>();
    Steps(5);

    a.GetTransform().SetPosition({-4, 3, 0});
    EXPECT_EQ(rbA.Position(), glm::vec3(-4, 3, 0)); // its Transform, not B's body
    EXPECT_EQ(rbA.Velocity(), glm::vec3(0.0f));
    rbA.SetVelocity({0, 50, 0}); // ignored: it must not reach B
    EXPECT_LT(rbB.Velocity().y, 0.0f);

    rbA.SetEnabled(true);
    rbA.SetVelocity({1, 0, 0});
    EXPECT_EQ(rbA.Velocity(), glm::vec3(1, 0, 0));
    EXPECT_LT(rbB.Velocity().y, 0.0f);
    Steps(1);
    EXPECT_GT(rbA.Position().x, -4.0f);
    EXPECT_EQ(rbB.Position().x, 7.0f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody)
{
    GameObject& ball = Ball("Ball", {0, 10, 0});
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    Steps(10);
    const glm::vec3 velocity = rb.Velocity();
    ball.GetTransform().SetPosition({5, 50, 0});
    Steps(1);
    EXPECT_EQ(rb.Position().x, 5.0f);
    EXPECT_NEAR(rb.Position().y, 50.0f + (velocity.y - 9.81f * kStep) * kStep, 1e-4f); // velocity kept
    // A teleport of a dynamic body through SetPosition shows in the Transform at once.
    rb.SetPosition({-3, 20, 0});
    EXPECT_EQ(ball.GetTransform().Position(), glm::vec3(-3, 20, 0));
}

TEST_F(RigidbodyTest, ARestingBodySleepsAndAPushWakesIt)
{
    Ground();
    GameObject& ball = Ball("Ball", {0, 0.5f, 0});
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    Steps(240);
    ASSERT_TRUE(rb.IsSleeping());
    const float y = rb.Position().y;

    rb.AddForce({0, 5, 0}, ForceMode::Impulse);
    EXPECT_FALSE(rb.IsSleeping());
    Steps(5);
    EXPECT_GT(rb.Position().y, y + 0.2f);

    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    const glm::vec3 asleep = rb.Position();
    Steps(1);
    EXPECT_EQ(rb.Position(), asleep); // sleeping in mid air: nothing moves it until it is woken
    rb.WakeUp();
    Steps(1);
    EXPECT_LT(rb.Position().y, asleep.y);
}

// ---- Compound bodies ----

TEST_F(RigidbodyTest, ChildCollidersAreOneBodyWithTheirParent)
{
    Ground();
    GameObject& body = world.CreateObject("Body");
    body.GetTransform().SetPosition({0, 3, 0});
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    rb.Constraints = Rigidbody::kFreezeRotation;
    GameObject& foot = world.CreateObject("Foot", &body.GetTransform());
    foot.GetTransform().SetLocalPosition({0, -1, 0});
    SphereCollider& footCollider = foot.AddComponent<SphereCollider>();

    Steps(120);
    // The body rests on the child's sphere: its centre 0.5 above the ground, the body 1 above that.
    EXPECT_NEAR(rb.Position().y, 1.5f, 0.02f);
    EXPECT_NEAR(foot.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(footCollider.AttachedRigidbody(), &rb);
    EXPECT_EQ(world.Find("Ground")->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);

    // Without the body the collider is static where it stands.
    rb.SetEnabled(false);
    EXPECT_EQ(footCollider.AttachedRigidbody(), nullptr);
    Steps(10);
    EXPECT_NEAR(foot.GetTransform().Position().y, 0.5f, 0.02f);
}

// ---- Slow motion ----

// Counts the physics steps it sees.
class StepCounter final : public Component
{
    TETHER_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(RigidbodyTest, TimeScaleWithFixedDeltaKeepsStepsPerSecondAndMotionContinuous)
{
    GameObject& ball = Ball("Ball", {0, 0, 0});
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.Drag = 1.0f;
    StepCounter& counter = ball.AddComponent<StepCounter>();
    Steps(31); // the counter starts on the second frame
    const int normalSteps = counter.steps;
    const glm::vec3 before = rb.Velocity();

    // Slow motion as the game does it: time scale and fixed step shrink together.
    world.GetTime().TimeScale = 0.2f;
    world.GetTime().FixedDeltaTime = kStep * 0.2f;
    Steps(1);
    // Continuous: the first slow step changes the velocity by a fifth of a normal step's change.
    const float slowStepChange = (-9.81f - rb.Drag * before.y) * kStep * 0.2f;
    EXPECT_NEAR(rb.Velocity().y, before.y + slowStepChange, 2e-4f);
    Steps(59);
    EXPECT_EQ(counter.steps - normalSteps, 60); // a real second still holds 60 steps

    // Over 0.5 s + 0.2 s of game time the motion matches the closed form with drag.
    FallCase c{"", {0, -9.81f, 0}, 1.0f, 1.0f, {0, 0, 0}, 31 * kStep + 0.2f};
    glm::vec3 expectedPosition, expectedVelocity;
    ClosedForm(c, expectedPosition, expectedVelocity);
    EXPECT_NEAR(rb.Velocity().y, expectedVelocity.y, 0.05f);
    EXPECT_NEAR(rb.Position().y, expectedPosition.y, 9.81f * kStep * c.seconds);
}
} // namespace
