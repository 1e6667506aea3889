/*
 * Checks how a CameraBrain chooses among virtual cameras, blends from one to the next and writes
 * the resulting pose and field of view to a Camera, with impulses added to the position.
 * RigFixture puts brain and camera on one object; its tests add virtual cameras, change
 * priorities, targets or damping, and then step the world, because the brain's results are read
 * after a frame has run. The impulse displacement is first tested as a plain function of age and
 * then serves as the expected value for the shaken camera. The lens test and the 30 frames a
 * second comparison build worlds of their own.
 */
#include "engine/vcam/CameraBrain.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/VirtualCamera.h"

#include <gtest/gtest.h>

#include <string>

using namespace tether;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// EXPECT_NEAR accepts a difference equal to the tolerance, so passing 0 asks for exact equality.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The world owns the objects; brain and camera are plain pointers into it. The linear one second
// blend makes 60 frames one whole blend, so the tests can work out positions by counting frames.
struct RigFixture : ::testing::Test
{
    World world;
    CameraBrain* brain = nullptr;
    Camera* camera = nullptr;

    void SetUp() override
    {
        GameObject& main = world.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        camera = &main.AddComponent<Camera>();
        brain = &main.AddComponent<CameraBrain>();
        brain->DefaultBlend = 1.0f;
        brain->BlendStyle = CameraBlendStyle::Linear;
    }
    VirtualCamera& AddVirtualCamera(const char* name, int priority, glm::vec3 position, float fov = 60.0f)
    {
        GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        VirtualCamera& vcam = object.AddComponent<VirtualCamera>();
        vcam.Priority = priority;
        vcam.FieldOfView = fov;
        return vcam;
    }
    // Reads the object that carries both camera and brain, so this is the final position, impulses
    // included.
    glm::vec3 CameraPosition() const { return camera->GetTransform().Position(); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kFrame);
    }
};
} // namespace

TEST_F(RigFixture, HighestPriorityDrivesTheCameraAndASwitchBlendsOverDefaultBlend)
{
    VirtualCamera& menu = AddVirtualCamera("MenuCamera", 10, {0, 0, -10}, 40.0f);
    VirtualCamera& gameplay = AddVirtualCamera("GameplayCamera", 1, {10, 4, -10}, 60.0f);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &menu);
    ExpectNear(CameraPosition(), {0, 0, -10}, 0.0f); // the first camera takes over at once
    EXPECT_EQ(camera->FieldOfView, 40.0f);

    menu.Priority = 1; // entering gameplay swaps the priorities
    gameplay.Priority = 10;
    // The frame that notices the switch starts the blend at weight 0. The following 30 frames
    // bring it to 0.5, and 30 more finish it, 61 in all.
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &gameplay);
    EXPECT_TRUE(brain->IsBlending());
    Frames(30); // half of the 1 s blend
    // Half way from (0, 0) to (10, 4) is (5, 2), and the field of view blends along with it, from
    // 40 to 60 through 50.
    ExpectNear(CameraPosition(), {5, 2, -10}, 1e-3f);
    EXPECT_NEAR(camera->FieldOfView, 50.0f, 1e-3f);
    Frames(30);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {10, 4, -10}, 1e-5f);
    EXPECT_EQ(camera->FieldOfView, 60.0f);
}

struct BlendCase
{
    const char* name;
    CameraBlendStyle style;
    float halfWayX; // x of the camera half way through a blend from x = 0 to x = 10
};

// RigFixture is a plain gtest fixture, so the parameter comes in through WithParamInterface as a
// second base.
class RigBlendStyles : public RigFixture, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(RigBlendStyles, ShapeTheWayBetweenTheCameras)
{
    brain->BlendStyle = GetParam().style;
    VirtualCamera& from = AddVirtualCamera("From", 10, {0, 0, 0});
    AddVirtualCamera("To", 5, {10, 0, 0});
    Frames(1);
    from.Priority = 0;
    // One frame to start the blend and 30 to reach its middle.
    Frames(31);
    EXPECT_NEAR(CameraPosition().x, GetParam().halfWayX, 1e-3f);
}

// At half time EaseIn has covered 0.5 x 0.5 = 0.25 of the way and EaseOut 1 - 0.25 = 0.75.
// EaseInOut is symmetric and crosses the middle where Linear does, while Cut has already arrived.
// The lambda turns the case name into the test's suffix, so the names must be unique and valid for
// gtest.
INSTANTIATE_TEST_SUITE_P(CameraBrain, RigBlendStyles,
                         ::testing::Values(BlendCase{"Cut", CameraBlendStyle::Cut, 10.0f},
                                           BlendCase{"Linear", CameraBlendStyle::Linear, 5.0f},
                                           BlendCase{"EaseInOut", CameraBlendStyle::EaseInOut, 5.0f},
                                           BlendCase{"EaseIn", CameraBlendStyle::EaseIn, 2.5f},
                                           BlendCase{"EaseOut", CameraBlendStyle::EaseOut, 7.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFixture, TiesGoToTheMostRecentlyEnabledAndOnlyLiveCamerasCount)
{
    // With cuts a switch is complete in the frame that notices it, so one frame is enough before
    // each check.
    brain->BlendStyle = CameraBlendStyle::Cut;
    VirtualCamera& a = AddVirtualCamera("A", 5, {1, 0, 0});
    VirtualCamera& b = AddVirtualCamera("B", 5, {2, 0, 0});
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    // No frame runs between the two calls, so the new rank has to come from the enabling itself,
    // not from the brain seeing the camera missing for a frame.
    a.SetEnabled(false);
    a.SetEnabled(true); // re-enabled: now the most recent of the two
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    VirtualCamera& high = AddVirtualCamera("High", 50, {3, 0, 0});
    high.GetGameObject().SetActive(false); // inactive cameras never go live, whatever their priority
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    high.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
    ExpectNear(CameraPosition(), {3, 0, 0}, 0.0f);
}

TEST_F(RigFixture, SwitchingBackMidBlendStartsFromWhereTheCameraIs)
{
    VirtualCamera& a = AddVirtualCamera("A", 10, {0, 0, 0});
    VirtualCamera& b = AddVirtualCamera("B", 1, {10, 0, 0});
    Frames(1);
    b.Priority = 20;
    Frames(31); // half way: x = 5
    b.Priority = 0;
    // The new blend starts at the current x = 5 with weight 0 and again takes the full second,
    // although the way is shorter. After 30 more frames it is half way from 5 to 0, at 2.5.
    Frames(1); // back toward A from x = 5, no jump
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(CameraPosition().x, 2.5f, 1e-3f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
}

TEST_F(RigFixture, FollowWithDampingConvergesWithoutOvershootAtAnyFrameRate)
{
    GameObject& followPoint = world.CreateObject("CameraFollow");
    VirtualCamera& vcam = AddVirtualCamera("GameplayCamera", 10, {0, 1, -10});
    vcam.Follow = followPoint.GetTransform();
    // The camera aims for the follow point plus this offset, so moving the point to (4, 2, 3)
    // makes the goal (4, 3, -7).
    vcam.FollowOffset = {0, 1, -10};
    vcam.Damping = {0.5f, 0.5f, 0.0f};
    Frames(1);
    ExpectNear(CameraPosition(), {0, 1, -10}, 1e-5f);

    followPoint.GetTransform().SetPosition({4, 2, 3});
    Frames(1);
    EXPECT_EQ(CameraPosition().z, -7.0f); // no damping on z: rigid
    float previous = CameraPosition().x;
    for (int i = 0; i < 29; ++i)
    {
        Frames(1);
        EXPECT_GT(CameraPosition().x, previous); // always closing in
        EXPECT_LT(CameraPosition().x, 4.0f);     // never past the target
        previous = CameraPosition().x;
    }
    // After the damping time, 99 % of the gap is closed.
    EXPECT_NEAR(CameraPosition().x, 4.0f - 0.04f, 1e-3f);
    // The damping time leaves 1 % of the gap: y had 2 units to go, from 1 to 3, so 0.02 remain
    // after 30 frames, or 0.5 s.
    EXPECT_NEAR(CameraPosition().y, 3.0f - 0.02f, 1e-3f);
    Frames(120);
    ExpectNear(CameraPosition(), {4, 3, -7}, 1e-4f);

    // The same follow at 30 frames a second lands in the same place after the same time.
    World slow;
    GameObject& slowPoint = slow.CreateObject("CameraFollow");
    GameObject& slowMain = slow.CreateObject("Main Camera");
    // No Camera is added here; the brain moves its own object, whose Transform is read below.
    slowMain.AddComponent<CameraBrain>();
    GameObject& slowObject = slow.CreateObject("GameplayCamera");
    slowObject.GetTransform().SetPosition({0, 1, -10});
    VirtualCamera& slowCam = slowObject.AddComponent<VirtualCamera>();
    slowCam.Follow = slowPoint.GetTransform();
    slowCam.FollowOffset = {0, 1, -10};
    slowCam.Damping = {0.5f, 0.5f, 0.0f};
    // Settles the camera on the follow point before it moves, so the gap on x is 4 as in the first
    // run. The 15 frames afterwards make the same 0.5 s as 30 frames at 60 a second.
    slow.Frame(1.0f / 30.0f);
    slowPoint.GetTransform().SetPosition({4, 2, 3});
    for (int i = 0; i < 15; ++i)
        slow.Frame(1.0f / 30.0f);
    EXPECT_NEAR(slowMain.GetTransform().Position().x, 4.0f - 0.04f, 1e-3f);
}

TEST_F(RigFixture, ChangingTheDampingTakesEffectOnTheNextFrame)
{
    GameObject& followPoint = world.CreateObject("CameraFollow");
    VirtualCamera& vcam = AddVirtualCamera("GameplayCamera", 10, {0, 0, -10});
    vcam.Follow = followPoint.GetTransform();
    vcam.Damping = glm::vec3(1.0f);
    Frames(1);
    // The offset keeps its default, 10 units back on z, so the goal is (4, 0, 0).
    followPoint.GetTransform().SetPosition({4, 0, 10});
    Frames(1);
    // With a damping of 1 s, one frame closes about 7 % of the gap, roughly 0.3 of the 4 units.
    EXPECT_LT(CameraPosition().x, 1.0f); // damped: far from the target after one frame
    vcam.Damping = glm::vec3(0.0f);
    Frames(1);
    EXPECT_EQ(CameraPosition(), glm::vec3(4, 0, 0)); // rigid at once
}

// The lens goes to the Camera on the brain's object or below it; when that one goes inactive, is destroyed
// or leaves the brain's tree, the next one found there takes the lens.
TEST(CameraBrainLens, GoesToTheCameraBelowTheBrainWhileItStaysThere)
{
    enum class Loss
    {
        Deactivated,
        Destroyed,
        Moved
    };
    for (const Loss loss : {Loss::Deactivated, Loss::Destroyed, Loss::Moved})
    {
        SCOPED_TRACE(static_cast<int>(loss));
        World world;
        GameObject& rig = world.CreateObject("Brain");
        CameraBrain& brain = rig.AddComponent<CameraBrain>();
        brain.BlendStyle = CameraBlendStyle::Cut;
        GameObject& first = world.CreateObject("First");
        // Both cameras are below the brain, and the one parented first gets the lens while it
        // qualifies.
        first.GetTransform().SetParent(&rig.GetTransform());
        Camera& firstCamera = first.AddComponent<Camera>();
        GameObject& second = world.CreateObject("Second");
        second.GetTransform().SetParent(&rig.GetTransform());
        Camera& secondCamera = second.AddComponent<Camera>();
        GameObject& elsewhere = world.CreateObject("Elsewhere");
        GameObject& object = world.CreateObject("Cam");
        VirtualCamera& vcam = object.AddComponent<VirtualCamera>();
        vcam.FieldOfView = 30.0f;
        world.Frame(kFrame);
        EXPECT_EQ(firstCamera.FieldOfView, 30.0f);
        EXPECT_NE(secondCamera.FieldOfView, 30.0f);

        if (loss == Loss::Deactivated)
            first.SetActive(false);
        else if (loss == Loss::Destroyed)
            world.DestroyImmediate(first);
        else
            first.GetTransform().SetParent(&elsewhere.GetTransform());
        // A new value tells the frames apart: 45 must reach the second camera, while the first
        // keeps the 30 it was last given.
        vcam.FieldOfView = 45.0f;
        world.Frame(kFrame);
        EXPECT_EQ(secondCamera.FieldOfView, 45.0f);
        // After DestroyImmediate the reference to the first camera dangles, so it must not be read
        // in that case.
        if (loss != Loss::Destroyed)
        {
            EXPECT_EQ(firstCamera.FieldOfView, 30.0f);
        }
    }
}

TEST_F(RigFixture, LookAtTurnsTheCameraToFaceItsTarget)
{
    GameObject& target = world.CreateObject("Target");
    target.GetTransform().SetPosition({5, 0, 0});
    VirtualCamera& vcam = AddVirtualCamera("Cam", 10, {0, 0, -5});
    vcam.LookAt = target.GetTransform();
    Frames(1);
    const glm::vec3 forward = camera->GetTransform().Forward();
    // From (0, 0, -5) to (5, 0, 0) the direction is (5, 0, 5), a turn of 45 degrees.
    ExpectNear(forward, glm::normalize(glm::vec3(5, 0, 5)), 1e-5f);
    // The target shows at the centre of the screen.
    const glm::vec3 screen = camera->WorldToScreenPoint({5, 0, 0});
    // Half of the default 540 x 960 screen.
    EXPECT_NEAR(screen.x, 270.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 480.0f, 1e-2f);
}

TEST_F(RigFixture, PlacingTheVirtualCameraMovesItAtOnceAndTheFollowCarriesOn)
{
    GameObject& followPoint = world.CreateObject("CameraFollow");
    VirtualCamera& vcam = AddVirtualCamera("GameplayCamera", 10, {0, 0, -10});
    vcam.Damping = glm::vec3(1.0f);
    Frames(1);
    // The quaternion is the identity, w first. The goal on x is 0, so one damped frame closes
    // about 7 % of the 3 units and ends near -2.78; starting from the old pose would leave x at 0.
    vcam.ForceCameraPosition({-3, 0, -10}, glm::quat(1, 0, 0, 0));
    vcam.Follow = followPoint.GetTransform();
    Frames(1);
    EXPECT_LT(CameraPosition().x, -2.5f); // starts from the placement, not from the old pose
    EXPECT_GT(CameraPosition().x, -3.0f);
}

TEST(Impulse, DisplacementStartsWithItsVelocityAndIsGoneAfterItsDuration)
{
    const glm::vec3 velocity(0, -2, 0);
    EXPECT_EQ(ImpulseRegistry::Displacement(velocity, 0.5f, 8.0f, 0.0), glm::vec3(0.0f));
    // Over the first instant the camera moves at the impulse's velocity.
    const double h = 1e-4;
    // Displacement divided by a very short time approximates the starting speed; the tolerance
    // absorbs the little the curve bends in that time.
    ExpectNear(ImpulseRegistry::Displacement(velocity, 0.5f, 8.0f, h) / static_cast<float>(h), velocity,
               2e-3f);
    // Exactly zero at the end of the duration and after it, so a finished impulse leaves no
    // residue in the camera position.
    EXPECT_EQ(ImpulseRegistry::Displacement(velocity, 0.5f, 8.0f, 0.5), glm::vec3(0.0f));
    EXPECT_EQ(ImpulseRegistry::Displacement(velocity, 0.5f, 8.0f, 3.0), glm::vec3(0.0f));
    // It fades: the peaks shrink.
    float previousPeak = 1e9f;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // At 8 swings a second the peaks fall at about 0.031, 0.156 and 0.281 s, all inside the
        // 0.5 s duration.
        const double peak = (0.25 + cycle) / 8.0; // quarter periods
        const float size = glm::length(ImpulseRegistry::Displacement(velocity, 0.5f, 8.0f, peak));
        EXPECT_LT(size, previousPeak);
        previousPeak = size;
    }
}

TEST_F(RigFixture, ImpulsesSumIntoTheCameraPositionAndDecayToZero)
{
    AddVirtualCamera("Cam", 10, {0, 0, -10});
    GameObject& effects = world.CreateObject("EffectsManager");
    ImpulseSource& shake = effects.AddComponent<ImpulseSource>();
    shake.Duration = 0.5f;
    GameObject& bigObject = world.CreateObject("BigShake");
    ImpulseSource& big = bigObject.AddComponent<ImpulseSource>();
    big.DefaultVelocity = {1, 2, 0};
    big.Duration = 0.25f;
    big.Frequency = 5.0f;
    Frames(1);

    // The impulses are generated between frames, so their age counts from the time of the last
    // frame.
    const double start = world.GetTime().ScaledTime;
    shake.GenerateImpulse();
    // The argument multiplies DefaultVelocity, hence the factor 3 in the expected sum.
    big.GenerateImpulse(3.0f);
    ImpulseRegistry& impulses = world.GetSystem<ImpulseRegistry>();
    EXPECT_EQ(impulses.ActiveCount(), 2);
    // 40 frames are about 0.67 s and outlast both durations, so the loop also covers the frames in
    // which one or both impulses are over.
    for (int frame = 1; frame <= 40; ++frame)
    {
        Frames(1);
        const double age = world.GetTime().ScaledTime - start;
        const glm::vec3 expected =
            ImpulseRegistry::Displacement(shake.DefaultVelocity, 0.5f, 8.0f, age) +
            ImpulseRegistry::Displacement(big.DefaultVelocity * 3.0f, 0.25f, 5.0f, age);
        ExpectNear(CameraPosition(), glm::vec3(0, 0, -10) + expected, 1e-5f);
        // Guards against comparing zero with zero: at 0.1 s both impulses are still running.
        if (frame == 6)
        {
            EXPECT_GT(glm::length(expected), 0.01f); // really shaking
        }
    }
    EXPECT_EQ(impulses.ActiveCount(), 0);
    EXPECT_EQ(CameraPosition(), glm::vec3(0, 0, -10));
    ExpectNear(brain->OutputPose().Position, {0, 0, -10}, 0.0f);
}

TEST_F(RigFixture, ScaledImpulsesFreezeAtTimeScaleZeroAndUnscaledOnesRunOn)
{
    AddVirtualCamera("Cam", 10, {0, 0, -10});
    ImpulseSource& scaled = world.CreateObject("Scaled").AddComponent<ImpulseSource>();
    Frames(1);
    scaled.GenerateImpulse();
    Frames(3);
    const glm::vec3 frozen = CameraPosition();
    // Scaled time stops 0.05 s into the impulse, so its age and thus the camera stay exactly the
    // same over 60 frames.
    world.GetTime().TimeScale = 0.0f;
    Frames(60);
    EXPECT_EQ(CameraPosition(), frozen);

    // The flag counts for impulses generated from now on. The one already running keeps scaled
    // time, which the last check shows by finding the camera back at the frozen position.
    scaled.IgnoreTimeScale = true;
    scaled.GenerateImpulse();
    Frames(3);
    EXPECT_NE(CameraPosition(), frozen);
    Frames(30);
    EXPECT_EQ(CameraPosition(), frozen); // the real-time shake is over; the frozen one still holds
}
