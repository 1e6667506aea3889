// The small scene behaviours: FollowGO (toggle, retarget, direct and smooth modes), DestroyGO's timers,
// Rotate, ChangePosAfterTime, SlowmoToggler, AnimationSpeed and BillboardFX.

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/tween/Animation.h"
#include "game/camera/AnimationSpeed.h"
#include "game/camera/BillboardFX.h"
#include "game/camera/ChangePosAfterTime.h"
#include "game/camera/DestroyGO.h"
#include "game/camera/FollowGO.h"
#include "game/camera/Rotate.h"
#include "game/camera/SlowmoToggler.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

namespace
{
// Exercises small, independent scene components, one behaviour per test, through their effect on
// transforms, timers, time scale or clip speed. The fixture shares only a world and a target for
// the followers. Components that read their settings on being enabled are put on inert objects,
// set up and then activated, while the others are added to live objects. Time passes only through
// whole frames of 1/60 s, so timers are checked a frame or more to either side of the moment they
// fall due.
constexpr float kFrame = 1.0f / 60.0f;

class BehavioursTest : public ::testing::Test
{
protected:
    World world{2};
    Transform* target = nullptr;

    void SetUp() override
    {
        target = &world.CreateObject("Target").GetTransform();
        target->SetPosition(glm::vec3(1.0f, 1.0f, 0.0f));
    }

    // Builds a follower 2 units above the target and runs a frame, in which the offset is taken
    // from the two positions. The target must still be at (1, 1, 0) when this is called, or the
    // offset will not be (0, 2, 0). The frame advances the whole world, including followers made
    // earlier.
    FollowGO& Follower(bool smooth)
    {
        GameObject& object = world.CreateObject("Follower");
        object.GetTransform().SetPosition(glm::vec3(1.0f, 3.0f, 0.0f)); // 2 above the target
        FollowGO& follow = object.AddComponent<FollowGO>();
        follow.followGO = target;
        follow.smooth = smooth;
        follow.moveOffset = glm::vec3(9.0f); // replaced on the first frame
        world.Frame(kFrame);
        return follow;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
};

// Compares by distance, so the tolerance covers the whole vector and not each axis; on failure the
// actual position is printed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << actual.x << ", " << actual.y << ", " << actual.z;
}
} // namespace

TEST_F(BehavioursTest, FollowGOKeepsTheSceneOffsetAndStopsWhileToggledOff)
{
    FollowGO& follow = Follower(false);
    ExpectNear(follow.moveOffset, glm::vec3(0.0f, 2.0f, 0.0f));
    target->SetPosition(glm::vec3(4.0f, 0.0f, 0.0f));
    world.Frame(kFrame);
    ExpectNear(follow.GetTransform().Position(), glm::vec3(4.0f, 2.0f, 0.0f));
    // The same call switches following off here and on again further down.
    follow.Follow();
    target->SetPosition(glm::vec3(-4.0f, 0.0f, 0.0f));
    Frames(3);
    ExpectNear(follow.GetTransform().Position(), glm::vec3(4.0f, 2.0f, 0.0f)); // stays where it is
    follow.Follow();
    world.Frame(kFrame);
    // The offset survives the pause: (-4, 0, 0) + (0, 2, 0) gives (-4, 2, 0), although the target
    // moved while following was off.
    ExpectNear(follow.GetTransform().Position(), glm::vec3(-4.0f, 2.0f, 0.0f)); // same offset
}

TEST_F(BehavioursTest, FollowGONewTargetKeepsTheOffset)
{
    FollowGO& follow = Follower(false);
    Transform& other = world.CreateObject("Other").GetTransform();
    other.SetPosition(glm::vec3(0.0f, -5.0f, 7.0f));
    follow.SetNewTarget(&other);
    world.Frame(kFrame);
    // The offset from the first target is kept and not measured again: (0, -5, 7) + (0, 2, 0) =
    // (0, -3, 7).
    ExpectNear(follow.GetTransform().Position(), glm::vec3(0.0f, -3.0f, 7.0f));
    follow.SetMoveOffset(glm::vec3(1.0f, 0.0f, 0.0f));
    world.Frame(kFrame);
    // The new offset replaces the old one instead of adding to it, so the height falls back to the
    // target's -5.
    ExpectNear(follow.GetTransform().Position(), glm::vec3(1.0f, -5.0f, 7.0f));
}

TEST_F(BehavioursTest, SmoothFollowGlidesAndStandsStillAtTimeScaleZeroWhileDirectFollows)
{
    FollowGO& smooth = Follower(true);
    // Both followers are made before the target moves, so they share the offset (0, 2, 0) and
    // differ only in mode.
    FollowGO& direct = Follower(false);
    target->SetPosition(glm::vec3(11.0f, 1.0f, 0.0f));
    world.Frame(kFrame);
    const float smoothX = smooth.GetTransform().Position().x;
    EXPECT_GT(smoothX, 1.0f);
    EXPECT_LT(smoothX, 11.0f); // on its way
    world.GetTime().TimeScale = 0.0f;
    target->SetPosition(glm::vec3(20.0f, 1.0f, 0.0f));
    Frames(5);
    // Exact equality is meant: at time scale zero the smooth follower must not move at all, while
    // the direct one still jumps to the target.
    EXPECT_EQ(smooth.GetTransform().Position().x, smoothX);
    ExpectNear(direct.GetTransform().Position(), glm::vec3(20.0f, 3.0f, 0.0f));
    world.GetTime().TimeScale = 1.0f;
    Frames(180);
    // The glide closes in on the target gradually, so even after 3 s the check allows a wider
    // tolerance than for direct following.
    ExpectNear(smooth.GetTransform().Position(), glm::vec3(20.0f, 3.0f, 0.0f), 1e-2f);
}

TEST_F(BehavioursTest, DestroyGOEnabledTwiceIsDestroyedByTheFirstTimer)
{
    GameObject& object = world.CreateObject("Spark");
    DestroyGO& destroy = object.AddComponent<DestroyGO>(); // enabled now: due at 1 s
    Ref<GameObject> spark = &object;
    Frames(30);
    // Disabling does not cancel the pending timer. If it did, only the 1.5 s timer would remain
    // and the object would outlive the check below.
    destroy.SetEnabled(false);
    destroy.SetEnabled(true); // a second call, due at 1.5 s
    EXPECT_TRUE(destroy.IsInvoking("DestroyGONow"));
    // 61 frames in all, about 1.02 s. The extra frame keeps rounding in the summed frame times
    // from deciding the result.
    Frames(31); // just past 1 s
    EXPECT_FALSE(spark);
}

TEST_F(BehavioursTest, DestroyGOWithParticleStopsTheEmitterThenDestroysAfterTwiceTheTime)
{
    // Kept inert so that Particle and time are set before enabling starts the timer.
    GameObject& object = world.CreateInertObject("Burst");
    GameObject& child = world.CreateInertObject("Sparks", &object.GetTransform());
    ParticleEmitter& emitter = child.AddComponent<ParticleEmitter>();
    DestroyGO& destroy = object.AddComponent<DestroyGO>();
    destroy.Particle = true;
    destroy.time = 0.5f;
    Ref<GameObject> burst = &object;
    world.Activate(object);
    // 31 frames are about 0.52 s, just past the 0.5 s time: the emitter in the child object has
    // stopped, but the object itself lives on.
    Frames(31);
    EXPECT_FALSE(emitter.IsEmitting());
    EXPECT_TRUE(burst);
    // 61 frames are about 1.02 s, past twice the time, when the object is destroyed.
    Frames(30);
    EXPECT_FALSE(burst);
}

TEST_F(BehavioursTest, RotateSpinsOnScaledTimeOnly)
{
    GameObject& object = world.CreateObject("Spinner");
    Rotate& rotate = object.AddComponent<Rotate>();
    rotate.eulerAngles = glm::vec3(0.0f, 0.0f, 90.0f);
    // Speed multiplies the angles per second: 90 * 2 = 180 degrees per second, or 3 degrees in a
    // frame of 1/60 s.
    rotate.speed = 2.0f;
    Frames(30); // 30 frames of 3 degrees
    EXPECT_NEAR(object.GetTransform().EulerAngles().z, 90.0f, 1e-2f);
    world.GetTime().TimeScale = 0.0f;
    Frames(10);
    EXPECT_NEAR(object.GetTransform().EulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(BehavioursTest, ChangePosAfterTimeZeroMovesAtTheNextTimers)
{
    // The target pose has to be in place before activation, since that is when the wait begins.
    GameObject& object = world.CreateInertObject("Jumper");
    ChangePosAfterTime& change = object.AddComponent<ChangePosAfterTime>();
    change.NewLocalPos = glm::vec3(0.0f, 5.0f, 0.0f);
    change.NewLocalEulerAngles = glm::vec3(0.0f, 90.0f, 0.0f);
    world.Activate(object);
    // Even with no wait the move goes through a timer, so the object keeps its old pose until the
    // next frame.
    EXPECT_EQ(object.GetTransform().LocalPosition(), glm::vec3(0.0f)); // not inside the creation
    world.Frame(kFrame);
    ExpectNear(object.GetTransform().LocalPosition(), glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(BehavioursTest, SlowmoTogglerSetsTheScaleAndLeavesThePhysicsStep)
{
    SlowmoToggler& toggler = world.CreateObject("Toggle").AddComponent<SlowmoToggler>();
    // Taken before the first toggle, so that the last check compares with the untouched step.
    const float step = world.GetTime().FixedDeltaTime;
    toggler.Slowmo(true);
    EXPECT_EQ(world.GetTime().TimeScale, 0.25f);
    toggler.Slowmo(false);
    EXPECT_EQ(world.GetTime().TimeScale, 1.0f);
    EXPECT_EQ(world.GetTime().FixedDeltaTime, step);
}

TEST_F(BehavioursTest, AnimationSpeedSetsTheDefaultClipsSpeed)
{
    GameObject& object = world.CreateInertObject("Bobber");
    Animation& animation = object.AddComponent<Animation>();
    // The second clip is there to show that only the one named by DefaultClip gets the new speed.
    animation.Clips = {AnimationClip{"Bob", true, 1.0f, {{0.0f}, {1.0f, glm::vec3(0.0f, 1.0f, 0.0f)}}},
                       AnimationClip{"Other", true, 1.0f, {}}};
    animation.DefaultClip = "Bob";
    AnimationSpeed& speed = object.AddComponent<AnimationSpeed>();
    speed.Animation = &animation;
    speed.Speed = 3.0f;
    world.Activate(object);
    // No frame has run, so the speed must be set during activation.
    EXPECT_EQ(animation.GetClip("Bob")->Speed, 3.0f);
    EXPECT_EQ(animation.GetClip("Other")->Speed, 1.0f);
}

TEST_F(BehavioursTest, BillboardTakesTheMainCamerasRotation)
{
    GameObject& cameraObject = world.CreateInertObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    // Turned about two axes, so a sprite left at its default rotation would fail the check.
    cameraObject.GetTransform().SetEulerAngles(glm::vec3(20.0f, 30.0f, 0.0f));
    world.Activate(cameraObject);
    GameObject& object = world.CreateObject("Sprite");
    object.AddComponent<BillboardFX>();
    // The billboard is only expected to match after a frame, not as soon as it is added.
    world.Frame(kFrame);
    const glm::quat expected = cameraObject.GetTransform().Rotation();
    // The absolute value accepts either sign of the quaternion, since both stand for the same
    // rotation.
    EXPECT_NEAR(std::abs(glm::dot(object.GetTransform().Rotation(), expected)), 1.0f, 1e-5f);
}
