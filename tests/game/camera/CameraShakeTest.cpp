// CameraShake: the repeating steps through CameraTransformManager, a shake extended not restarted, the
// pose after a normal and after a small shake, countdowns on scaled time, and the single instance.

#include "game/camera/CameraShake.h"

#include "engine/core/World.h"
#include "game/camera/CameraTransformManager.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

namespace
{
// Drives CameraShake on a rig object and observes the result on its child camera, where a
// CameraTransformManager applies the queued offsets. A shake call starts repeating steps and sets
// a countdown; each step queues an offset, which reaches the camera later in a frame. Tests
// therefore read two things: the countdown and pending invocations on the shake, and the camera's
// local position relative to its rest. Frame counts are chosen to fall clearly before or after a
// duration at 60 frames per second.
constexpr float kFrame = 1.0f / 60.0f;
// The rest position differs from the origin, so a camera sent back to zero instead of to its rest
// would show up as an offset.
const glm::vec3 kRest{0.0f, 2.0f, -10.0f};

class CameraShakeTest : public ::testing::Test
{
protected:
    World world{11};
    CameraShake* shake = nullptr;

    void SetUp() override
    {
        GameObject& rig = world.CreateObject("CameraRig");
        GameObject& camera = world.CreateObject("Camera", &rig.GetTransform());
        camera.GetTransform().SetLocalPosition(kRest);
        camera.AddComponent<CameraTransformManager>();
        shake = &rig.AddComponent<CameraShake>();
        world.Frame(kFrame); // first frame: the rest pose is recorded, the manager found
    }

    // Looks the camera up by path on each call, so the path must match the names given in SetUp.
    // Zero means the camera is exactly at rest.
    glm::vec3 Offset() { return world.Find("CameraRig/Camera")->GetTransform().LocalPosition() - kRest; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
};
} // namespace

TEST_F(CameraShakeTest, DefaultsAreTheAuthoredOnes)
{
    // Built outside any world, so these are the values the component has before anything else can
    // set them.
    const CameraShake fresh;
    EXPECT_EQ(fresh.Amplitude, 0.025f);
    EXPECT_EQ(fresh.Duration, 0.5f);
    EXPECT_EQ(fresh.ShakeRate, 0.01f);
    EXPECT_EQ(fresh.SmallShakeAmplitude, 0.02f);
    EXPECT_EQ(fresh.SmallShakeDuration, 0.2f);
    EXPECT_EQ(fresh.SmallShakeShakeRate, 0.005f);
}

TEST_F(CameraShakeTest, NormalShakeMovesEachFrameAndEndsAtItsLastOffset)
{
    shake->Shake();
    EXPECT_TRUE(shake->IsInvoking("StartShake"));
    world.Frame(kFrame);
    const glm::vec3 first = Offset();
    world.Frame(kFrame);
    EXPECT_NE(Offset(), first); // a new random offset every step
    // Together with the two frames above this makes 42 frames, or 0.7 s.
    Frames(40);                 // past 0.5 s
    EXPECT_FALSE(shake->IsInvoking("StartShake"));
    EXPECT_EQ(shake->RemainingShakeDuration(), 0.0f);
    const glm::vec3 last = Offset();
    EXPECT_GT(glm::length(last), 0.0f);
    // The small slack covers rounding, because the offset is found by subtracting the rest
    // position from the camera's.
    EXPECT_LE(glm::length(last), shake->Amplitude + 1e-6f);
    Frames(5);
    EXPECT_EQ(Offset(), last); // it stays there
}

TEST_F(CameraShakeTest, SmallShakeEndsBackAtRest)
{
    shake->SmallShake();
    world.Frame(kFrame);
    EXPECT_GT(glm::length(Offset()), 0.0f);
    EXPECT_LE(glm::length(Offset()), shake->SmallShakeAmplitude + 1e-6f);
    // With the frame above this is 16 frames, about 0.27 s. Unlike the normal shake, the small one
    // is expected to return to the rest exactly.
    Frames(15); // past 0.2 s
    EXPECT_FALSE(shake->IsInvoking("StartSmallShake"));
    EXPECT_EQ(Offset(), glm::vec3(0.0f));
}

TEST_F(CameraShakeTest, ShakeDuringAShakeExtendsItWithoutRestartingTheSteps)
{
    shake->Shake();
    Frames(20); // 0.33 s in
    shake->Shake();
    // The countdown is set to the full duration, not added to: about 0.17 s was left, yet the
    // result is 0.5 s and not 0.67 s.
    EXPECT_EQ(shake->RemainingShakeDuration(), shake->Duration);
    world.Frame(kFrame);
    Frames(20); // 0.68 s after the first call: the first shake alone would have ended
    EXPECT_TRUE(shake->IsInvoking("StartShake"));
    // The second call moved the end to about 0.33 + 0.5 = 0.83 s. These frames bring the total to
    // 56, about 0.93 s, so the steps must have stopped.
    Frames(15);
    EXPECT_FALSE(shake->IsInvoking("StartShake"));
}

TEST_F(CameraShakeTest, SmallShakeDuringANormalOneStartsNoStepsButCountsDown)
{
    shake->Shake();
    shake->SmallShake();
    EXPECT_FALSE(shake->IsInvoking("StartSmallShake"));
    EXPECT_EQ(shake->RemainingSmallShakeDuration(), shake->SmallShakeDuration);
    // 13 frames are about 0.22 s: past the small shake's 0.2 s but well inside the normal one's
    // 0.5 s.
    Frames(13);
    EXPECT_EQ(shake->RemainingSmallShakeDuration(), 0.0f);
    EXPECT_TRUE(shake->IsInvoking("StartShake")); // the normal shake goes on
}

TEST_F(CameraShakeTest, TimeScaleZeroHoldsTheCountdownAndTheSteps)
{
    shake->Shake();
    world.Frame(kFrame);
    world.GetTime().TimeScale = 0.0f;
    const float remaining = shake->RemainingShakeDuration();
    // At normal scale these 60 frames would last a full second, twice the shake's duration.
    Frames(60);
    EXPECT_EQ(shake->RemainingShakeDuration(), remaining);
    EXPECT_TRUE(shake->IsInvoking("StartShake"));
}

TEST_F(CameraShakeTest, ASecondCameraShakeRemovesItselfAndKeepsItsObject)
{
    EXPECT_EQ(CameraShake::instance(world), shake);
    GameObject& other = world.CreateObject("OtherCamera");
    // The Ref turns false once the component is destroyed, which lets the test ask about it
    // afterwards; a plain pointer could not be tested.
    Ref<CameraShake> second = &other.AddComponent<CameraShake>();
    world.Frame(kFrame);
    EXPECT_FALSE(second);
    EXPECT_NE(world.Find("OtherCamera"), nullptr);
    EXPECT_EQ(CameraShake::instance(world), shake);
}

TEST_F(CameraShakeTest, RestsUntilAShakeStartsAndAgainOnceItHasRunDown)
{
    using Pass = Component::Pass;
    // Resting is asked for one pass at a time: the shake counts down in Update and the manager
    // applies offsets in LateUpdate, so each is asked about its own pass.
    CameraTransformManager& manager = *world.Find("CameraRig/Camera")->GetComponent<CameraTransformManager>();
    struct Case
    {
        const char* name;
        bool small; // SmallShake, else Shake
        float duration;
    };
    for (const Case& c :
         {Case{"Shake", false, shake->Duration}, Case{"SmallShake", true, shake->SmallShakeDuration}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(shake->IsResting(Pass::Update));
        EXPECT_TRUE(manager.IsResting(Pass::LateUpdate)) << "no offset queued";
        if (c.small)
            shake->SmallShake();
        else
            shake->Shake();
        EXPECT_FALSE(shake->IsResting(Pass::Update));
        // No frame has run since the call, so the first step must happen inside Shake or
        // SmallShake itself.
        EXPECT_FALSE(manager.IsResting(Pass::LateUpdate)) << "the first step queued an offset";
        // Comparing with the position just before the frame keeps the check independent of where
        // the camera stands.
        const glm::vec3 before = Offset();
        Frames(1);
        EXPECT_NE(Offset(), before) << "the queued offset was applied";
        const int frames = static_cast<int>(c.duration / kFrame);
        // One frame has already run, so this stops one short of the computed count. For 30 frames,
        // 29 have passed, about 0.48 s of 0.5 s, and the three frames further down make 32, about
        // 0.53 s. The margins absorb the cast and float rounding.
        Frames(frames - 2);
        // Only one of the two countdowns is running in a pass, so the sum serves both cases.
        EXPECT_GT(shake->RemainingShakeDuration() + shake->RemainingSmallShakeDuration(), 0.0f);
        EXPECT_FALSE(shake->IsResting(Pass::Update));
        Frames(3);
        EXPECT_EQ(shake->RemainingShakeDuration() + shake->RemainingSmallShakeDuration(), 0.0f);
        EXPECT_TRUE(shake->IsResting(Pass::Update));
        EXPECT_TRUE(manager.IsResting(Pass::LateUpdate));
        // A normal shake leaves the camera at its last offset. The next pass expects the manager
        // to rest with no frame in between, so this reset must leave nothing queued.
        shake->ResetPosition();
    }
}
