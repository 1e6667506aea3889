// The camera rig over the fixture rig: the zoom's target distance over the ball distance, the zoom's speed
// and its pauses, the priorities on PreGameplay and Menu, and SetPlayer.

#include "game/camera/CameraManager.h"

#include "engine/vcam/VirtualCamera.h"
#include "game/core/Message.h"
#include "game/player/RigFixture.h"

#include <glm/geometric.hpp>

using namespace tether;
using namespace tether::test;

namespace
{
// Checks how the camera rig zooms, changes the leading camera and takes on a player. The fixture
// builds two virtual cameras under one rig object, wires them into a CameraManager while
// everything is still inert, then activates the rig and runs one frame. Tests then drive it from
// outside: they place the balls and run frames to move the zoom, or broadcast a state to change
// the priorities. The zoom is read back as the length of the gameplay camera's FollowOffset, so
// its direction has to be checked apart from it.
const glm::vec3 kDefaultOffset{0.0f, 3.0f, -4.0f}; // length 5
constexpr float kZoomOut = 2.0f;

// Extends the shared rig fixture, whose balls, config and world supply the inputs the camera
// manager reacts to.
class CameraFixture : public RigFixture
{
protected:
    CameraManager* cameras = nullptr;
    VirtualCamera* menu = nullptr;
    VirtualCamera* gameplay = nullptr;

    void SetUp() override
    {
        RigFixture::SetUp();
        // The range of 2 is the one the pure TargetDistance test uses, so balls 2 apart ask for
        // distance 10 and balls less than 1 apart ask for 5.
        config->RigidbodiesMaxDistance = 2.0f;
        // Objects start inert so that the cameras, FollowOffset and MaxCameraZoomOut are all set
        // before activation. The manager reads the offset when it is enabled, and setting it later
        // would leave a different default distance.
        GameObject& rigObject = world.CreateInertObject("CameraRig");
        auto virtualCamera = [&](const char* name, const glm::vec3& at, int priority) -> VirtualCamera&
        {
            GameObject& object = world.CreateInertObject(name, &rigObject.GetTransform());
            object.GetTransform().SetPosition(at);
            VirtualCamera& camera = object.AddComponent<VirtualCamera>();
            camera.Priority = priority;
            return camera;
        };
        menu = &virtualCamera("MenuCamera", glm::vec3(5.0f, 6.0f, -20.0f), 10);
        // The tilt gives the menu camera a rotation other than the default, so the rotation check
        // after SetPlayer compares something real.
        menu->GetTransform().SetEulerAngles(glm::vec3(10.0f, 0.0f, 0.0f));
        gameplay = &virtualCamera("GameplayCamera", glm::vec3(0.0f, 0.0f, -5.0f), 1);
        gameplay->FollowOffset = kDefaultOffset;
        cameras = &rigObject.AddComponent<CameraManager>();
        cameras->MenuCamera = menu;
        cameras->GameplayCamera = gameplay;
        cameras->MaxCameraZoomOut = kZoomOut;
        world.Activate(rigObject);
        Frame();
    }

    void RestBallsApart(float distance)
    {
        PlaceBall(*left, glm::vec2(0.0f, 2.0f), true);
        PlaceBall(*right, glm::vec2(distance, 2.0f), true);
    }

    float OffsetLength() const { return glm::length(gameplay->FollowOffset); }
    // The second argument stays at Gameplay for every announcement, so the expected priorities
    // depend on the first one alone.
    void Announce(GameState state)
    {
        world.GetMessenger().Broadcast<GameState, GameState>(Message::PostGameStateChange, state,
                                                             GameState::Gameplay);
    }
};
} // namespace

TEST(CameraManager, TargetDistanceIsDefaultToHalfTheRangeThenGrowsToTheZoomOutAtTheRange)
{
    // M = 2, D0 = 5, Z = 2: 5 up to d = 1, then linear to 10 at d = 2, and no more beyond.
    const struct
    {
        float distance;
        float target;
    } cases[] = {{0.0f, 5.0f}, {1.0f, 5.0f}, {1.5f, 7.5f}, {2.0f, 10.0f}, {3.0f, 10.0f}, {40.0f, 10.0f}};
    // For 1.5 the ball is halfway between half the range, 1, and the full range, 2, so the target
    // is halfway between 5 and 5 * 2 = 10, which is 7.5.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(CameraManager::TargetDistance(c.distance, 2.0f, 5.0f, 2.0f), c.target, 1e-5f);
    }
}

TEST_F(CameraFixture, EnablingReadsTheFollowOffsetAsDirectionAndDefaultDistance)
{
    EXPECT_FLOAT_EQ(cameras->DefaultCameraDistance(), 5.0f);
    // The offset (0, 3, -4) divided by its length 5 gives (0, 0.6, -0.8).
    EXPECT_NEAR(glm::distance(cameras->CameraDirection(), glm::vec3(0.0f, 0.6f, -0.8f)), 0.0f, 1e-6f);
}

TEST_F(CameraFixture, IdleRigPullsTheCameraBackAtTenUnitsPerSecondAlongTheSameDirection)
{
    RestBallsApart(2.0f); // the full range: target 10
    Frame();
    EXPECT_NEAR(OffsetLength(), 5.0f + 10.0f * kFrame, 1e-4f);
    // The 5 units from default to target take half a second at 10 units per second; the extra
    // frames would reveal a zoom that runs past 10.
    Frames(40);
    EXPECT_NEAR(OffsetLength(), 10.0f, 1e-4f); // reached without overshooting
    EXPECT_NEAR(glm::distance(glm::normalize(gameplay->FollowOffset), cameras->CameraDirection()), 0.0f,
                1e-5f);

    RestBallsApart(0.5f); // back to the default
    Frames(60);
    EXPECT_NEAR(OffsetLength(), 5.0f, 1e-4f);
}

TEST_F(CameraFixture, ZoomHoldsWhileABallFliesAndWhileTimeStands)
{
    RestBallsApart(2.0f);
    // Without gravity the released balls stay 2 apart, so the target remains 10 and only the rig
    // not being idle can hold the zoom.
    left->UseGravity = right->UseGravity = false;
    rig->UnstickBothBalls(); // not idle from here
    Frames(10);
    EXPECT_FLOAT_EQ(OffsetLength(), 5.0f);

    // Idle again: the left ball sticks where it is (the right one stays put without gravity).
    rig->StickToWall(*left);
    // Being idle is required first; otherwise the hold below could come from a flying ball instead
    // of the stopped time.
    ASSERT_TRUE(rig->IsIdle());
    world.GetTime().TimeScale = 0.0f;
    Frames(10);
    EXPECT_FLOAT_EQ(OffsetLength(), 5.0f);
    world.GetTime().TimeScale = 1.0f;
    Frame();
    EXPECT_GT(OffsetLength(), 5.0f);
}

TEST_F(CameraFixture, PreGameplayGivesTheGameplayCameraTheLeadAndMenuGivesItBack)
{
    // The rows run in order on one manager, and the priorities carry over. Gameplay, Yardstick and
    // GameOverWin expect what PreGameplay left, and GameOverLose expects what Menu left, so
    // reordering the rows changes what they prove.
    const struct
    {
        GameState state;
        int menu;
        int gameplay;
    } steps[] = {{GameState::PreGameplay, 1, 10}, {GameState::Gameplay, 1, 10},
                 {GameState::Yardstick, 1, 10},   {GameState::GameOverWin, 1, 10},
                 {GameState::Menu, 10, 1},        {GameState::GameOverLose, 10, 1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(EnumName(step.state));
        Announce(step.state);
        EXPECT_EQ(menu->Priority, step.menu);
        EXPECT_EQ(gameplay->Priority, step.gameplay);
    }
}

TEST_F(CameraFixture, SetPlayerPlacesTheGameplayCameraOnTheMenuCameraAndFollowsTheRig)
{
    cameras->SetPlayer(*rig);
    const Transform& placed = gameplay->GetTransform();
    EXPECT_NEAR(glm::distance(placed.Position(), menu->GetTransform().Position()), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(placed.Rotation(), menu->GetTransform().Rotation())), 1.0f, 1e-5f);
    EXPECT_EQ(gameplay->Follow, rig->CameraFollow);
    EXPECT_EQ(gameplay->FollowOffset, kDefaultOffset); // a new rig keeps the zoom it had
}
