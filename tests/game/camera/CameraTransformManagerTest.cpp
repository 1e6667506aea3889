// CameraTransformManager: offsets queued during a frame, applied together after every Update.

#include "game/camera/CameraTransformManager.h"

#include "engine/core/World.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

namespace
{
// Checks how position and rotation requests made during a frame are combined into one change of
// the camera's local pose. A Requester component makes the calls from its own Update, and the
// manager applies the sum afterwards in the same frame. FrameWith hands over one set of requests
// and runs that frame, so each test reads the pose after it has been applied. The first frame in
// SetUp must come before any request, because it records the pose that resets return to.
constexpr float kFrame = 1.0f / 60.0f;

// Queues what the test gives it in its own Update, as the requesters of a frame do.
class Requester final : public Component
{
    TETHER_COMPONENT(Requester)

public:
    std::function<void(CameraTransformManager&)> OnUpdate;
    Ref<CameraTransformManager> Target;

private:
    void Update() override
    {
        // Does nothing until both the requests and the target are set, which is the case in the
        // first frame of SetUp, where no requests exist yet.
        if (OnUpdate && Target)
            OnUpdate(*Target);
        // Requests run once. Without this, a later plain frame would queue them again, and the
        // checks that nothing is left over would fail.
        OnUpdate = nullptr;
    }
};

class CameraTransformTest : public ::testing::Test
{
protected:
    World world{3};
    CameraTransformManager* manager = nullptr;
    Requester* requester = nullptr;
    // The starting pose is away from the origin, so an absolute position mistaken for an offset
    // gives a wrong result.
    const glm::vec3 kZero{1.0f, 2.0f, -10.0f};

    void SetUp() override
    {
        GameObject& camera = world.CreateObject("Camera");
        camera.GetTransform().SetLocalPosition(kZero);
        manager = &camera.AddComponent<CameraTransformManager>();
        requester = &world.CreateObject("Requester").AddComponent<Requester>();
        requester->Target = manager;
        world.Frame(kFrame); // first frame: the zero is recorded
    }

    glm::vec3 Position() const { return manager->GetTransform().LocalPosition(); }
    // The requests have run by the time this returns, so lambdas may capture the test's own state
    // by reference.
    void FrameWith(std::function<void(CameraTransformManager&)> requests)
    {
        requester->OnUpdate = std::move(requests);
        world.Frame(kFrame);
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f)
        << actual.x << " " << actual.y << " " << actual.z;
}
} // namespace

TEST_F(CameraTransformTest, OffsetsOfOneFrameAddUpAndApplyOnce)
{
    FrameWith(
        [](CameraTransformManager& m)
        {
            m.ChangePositionBy({1.0f, 0.0f, 0.0f});
            m.ChangePositionBy({0.0f, 0.5f, 0.0f});
            m.ChangeRotationBy({0.0f, 0.0f, 5.0f});
            m.ChangeRotationBy({0.0f, 0.0f, 3.0f});
        });
    ExpectNear(Position(), kZero + glm::vec3(1.0f, 0.5f, 0.0f));
    ExpectNear(manager->GetTransform().LocalEulerAngles(), {0.0f, 0.0f, 8.0f});
    world.Frame(kFrame); // the queues were emptied
    // Had the queue kept its contents, the second frame would have moved the camera on to an
    // offset of (2, 1, 0).
    ExpectNear(Position(), kZero + glm::vec3(1.0f, 0.5f, 0.0f));
}

TEST_F(CameraTransformTest, AbsoluteTargetsBecomeOffsetsFromThePoseBeforeTheFrame)
{
    // Both are measured against the position before this frame's changes, so both offsets apply.
    FrameWith(
        [this](CameraTransformManager& m)
        {
            m.ChangePosition(kZero + glm::vec3(2.0f, 0.0f, 0.0f));
            // Measured after the first change, this offset would be (-2, 3, 0) and the camera
            // would end at (0, 3, 0) from the zero, not at (2, 3, 0).
            m.ChangePosition(kZero + glm::vec3(0.0f, 3.0f, 0.0f));
        });
    ExpectNear(Position(), kZero + glm::vec3(2.0f, 3.0f, 0.0f));
}

TEST_F(CameraTransformTest, ChangesBelowTheThresholdAreDropped)
{
    // A change counts from a squared length of 1e-10 on.
    FrameWith(
        [](CameraTransformManager& m)
        {
            m.ChangePositionBy({0.0f, 0.0f, 0.9e-5f}); // squared 8.1e-11: dropped
            m.ChangePositionBy({0.0f, 0.0f, 0.0f});
            m.ChangePositionBy({1e-5f, 1e-5f, 0.0f}); // squared 2e-10: kept
        });
    // The threshold applies to each request, not to their sum: all three together have a squared
    // length of about 2.8e-10 and would pass, taking the z part with them.
    EXPECT_NEAR(Position().z, kZero.z, 1e-7f);
    EXPECT_NEAR(Position().x - kZero.x, 1e-5f, 1e-7f);
}

TEST_F(CameraTransformTest, ResetThenOffsetInOneFrameEndsAtTheZeroPlusTheOffset)
{
    // Moves the camera off the zero first, so that the reset in the next frame has something to
    // undo.
    FrameWith([](CameraTransformManager& m) { m.ChangePositionBy({4.0f, 0.0f, 0.0f}); });
    FrameWith(
        [](CameraTransformManager& m)
        {
            m.ResetPosition();
            m.ChangePositionBy({0.0f, 1.0f, 0.0f});
        });
    ExpectNear(Position(), kZero + glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(CameraTransformTest, SetNewZeroDropsWhatWasQueuedBeforeIt)
{
    FrameWith(
        [](CameraTransformManager& m)
        {
            m.ChangePositionBy({4.0f, 0.0f, 0.0f});
            // The queued 4 units have not been applied yet, so the pose taken as the new zero is
            // still the old one, and StartingPosition stays the same.
            m.SetNewZero();
            m.ChangePositionBy({0.0f, 1.0f, 0.0f});
        });
    ExpectNear(Position(), kZero + glm::vec3(0.0f, 1.0f, 0.0f));
    ExpectNear(manager->StartingPosition(), kZero);
}

TEST_F(CameraTransformTest, StandingTimeDiscardsTheFramesOffsets)
{
    world.GetTime().TimeScale = 0.0f;
    FrameWith([](CameraTransformManager& m) { m.ChangePositionBy({4.0f, 0.0f, 0.0f}); });
    ExpectNear(Position(), kZero);
    world.GetTime().TimeScale = 1.0f;
    // Time runs again here, so an offset that had merely been held back would now appear.
    world.Frame(kFrame);
    ExpectNear(Position(), kZero); // discarded, not kept for later
}
