// Grabbing and holding: the selection rule over the balls' kinematic flags, presses that grab nothing, and
// the leash around the other ball.

#include "game/player/RigFixture.h"

#include <glm/geometric.hpp>

using namespace tether;
using namespace tether::test;

namespace
{
struct SelectionCase
{
    const char* name;
    bool leftStuck;
    bool rightStuck;
    bool pressLeft; // which ball the finger lands on
    bool grabs;
};

class SelectionTest : public RigFixture, public ::testing::WithParamInterface<SelectionCase>
{
};

TEST_P(SelectionTest, StuckBallIsTakenOnlyWhenBothAreStuck)
{
    const SelectionCase& c = GetParam();
    PlaceBall(*left, glm::vec2(-0.75f, 0.0f), c.leftStuck);
    PlaceBall(*right, glm::vec2(0.75f, 0.0f), c.rightStuck);
    Rigidbody& pressed = c.pressLeft ? *left : *right;

    Grab(pressed);
    EXPECT_EQ(rig->IsTouchDown(), c.grabs);
    if (c.grabs)
    {
        EXPECT_EQ(rig->SelectedRigidbody(), &pressed);
        EXPECT_TRUE(pressed.IsKinematic); // held still under the finger
    }

    // The release launches only a ball that was taken.
    const bool otherKinematicBefore = (c.pressLeft ? *right : *left).IsKinematic;
    Release();
    EXPECT_EQ(rig->IsIdle(), !c.grabs);
    if (!c.grabs)
    {
        EXPECT_EQ(pressed.IsKinematic, c.pressLeft ? c.leftStuck : c.rightStuck);
        EXPECT_EQ((c.pressLeft ? *right : *left).IsKinematic, otherKinematicBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Hold, SelectionTest,
                         ::testing::Values(SelectionCase{"BothStuckLeft", true, true, true, true},
                                           SelectionCase{"BothStuckRight", true, true, false, true},
                                           SelectionCase{"LeftStuckPressLeft", true, false, true, false},
                                           SelectionCase{"LeftStuckPressRight", true, false, false, true},
                                           SelectionCase{"RightStuckPressLeft", false, true, true, true},
                                           SelectionCase{"RightStuckPressRight", false, true, false, false},
                                           SelectionCase{"BothFreeLeft", false, false, true, true},
                                           SelectionCase{"BothFreeRight", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFixture, PressOnNoBallGrabsNothingAndItsReleaseThrowsNothing)
{
    PlaceBall(*left, glm::vec2(0.0f, 0.0f), true);
    PlaceBall(*right, glm::vec2(1.0f, 0.0f), true);
    FingerDownAt(ScreenOf(glm::vec3(-3.0f, 3.0f, 0.0f)));
    Frames(5); // pressed, then held: the held frames still measure the finger on the touch plane
    EXPECT_FALSE(rig->IsTouchDown());
    EXPECT_NEAR(rig->TouchPosition().x, -3.3f, 1e-3f); // the camera ray meets the plane 11 units out, not 10
    EXPECT_NEAR(rig->TouchPosition().z, kPlaneZ, 1e-4f);
    Release();
    EXPECT_TRUE(rig->IsIdle());
    EXPECT_TRUE(left->IsKinematic);
    EXPECT_TRUE(right->IsKinematic);
}

TEST_F(RigFixture, GrabFrameMarksTheTouchInFrontThenFollowsThePlane)
{
    PlaceBall(*left, glm::vec2(0.0f, 0.0f), true);
    PlaceBall(*right, glm::vec2(0.0f, -1.0f), true);
    Grab(*right);
    EXPECT_EQ(rig->TouchPosition().z, -1.0f);
    FingerDownAt(ScreenOf(glm::vec3(0.0f, -1.2f, kPlaneZ)));
    Frame();
    EXPECT_NEAR(rig->TouchPosition().z, kPlaneZ, 1e-4f);
    EXPECT_NEAR(rig->TouchPosition().y, -1.2f, 1e-3f);
}

// Grabbed 1.5 R from the anchor, the held ball stays within 1.5 R; bringing the finger closer shortens the
// leash to the finger's distance, and pulling out again does not lengthen it back.
TEST_F(RigFixture, LeashStartsAtTheGrabDistanceAndOnlyShrinks)
{
    const float r = config->RigidbodiesMaxDistance;
    const glm::vec3 anchor(0.0f, 3.0f, 0.0f);
    PlaceBall(*left, glm::vec2(anchor), true);
    PlaceBall(*right, glm::vec2(anchor) - glm::vec2(0.0f, 1.5f * r), true);
    Grab(*right);
    EXPECT_NEAR(rig->StartingLength(), 1.5f * r, 1e-4f);

    auto heldDistance = [&] { return glm::distance(right->Position(), left->Position()); };
    DragTo(glm::vec2(anchor) - glm::vec2(0.0f, 3.0f * r)); // far beyond the leash
    EXPECT_LE(heldDistance(), 1.5f * r + 1e-4f);
    EXPECT_GT(heldDistance(), 1.4f * r);

    DragTo(glm::vec2(anchor) - glm::vec2(0.0f, 1.1f * r)); // closer: the leash shortens to the finger
    const float shortened = rig->StartingLength();
    EXPECT_LT(shortened, 1.5f * r);
    EXPECT_NEAR(heldDistance(), 1.1f * r, 1e-3f);

    DragTo(glm::vec2(anchor) - glm::vec2(0.0f, 3.0f * r)); // out again: no longer than the shortened leash
    EXPECT_EQ(rig->StartingLength(), shortened);
    EXPECT_LE(heldDistance(), shortened + 1e-4f);

    DragTo(glm::vec2(anchor) - glm::vec2(0.0f, 0.5f * r)); // within R the leash ends at R
    DragTo(glm::vec2(anchor) - glm::vec2(0.0f, 3.0f * r));
    // R along the line from the anchor to the finger, which is on the plane one unit behind.
    EXPECT_NEAR(heldDistance(), r * 3.0f * r / std::sqrt(9.0f * r * r + 1.0f), 1e-3f);
}
} // namespace
