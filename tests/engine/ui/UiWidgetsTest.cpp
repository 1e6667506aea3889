// The small helpers of the toolkit: the pose animator, the world anchor and the switch look.

#include "engine/render/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/WorldAnchor.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

// Poses apply their scale over their duration while the object they refer to shows and hides with
// the flag. The ring starts inactive, so seeing it active after SetBool proves the flag switched
// it on.
TEST_F(UiFixture, AnimatorFlagsTweenToTheirPosesAndShowTheirObjects)
{
    GameObject& hand = Add("Hand", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(200.0f));
    GameObject& ring = Add("Ring", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(100.0f), &hand);
    ring.SetActive(false);
    Animator& animator = hand.AddComponent<Animator>();
    animator.Poses = {AnimatorPose{"Press", glm::vec3(0.5f, 0.5f, 1.0f), 0.1f, Ref<GameObject>(ring)},
                      AnimatorPose{"Release", glm::vec3(1.0f), 0.0f, {}}};

    animator.SetBool("Press", true);
    EXPECT_TRUE(ring.ActiveSelf());
    // Three frames are 0.05 s of the 0.1 s tween. The scale is checked only to lie strictly
    // between 1 and 0.5, which leaves the easing curve open.
    Frames(3); // part of the way
    const float partWay = hand.GetTransform().LocalScale().x;
    EXPECT_LT(partWay, 1.0f);
    EXPECT_GT(partWay, 0.5f);
    // Nine frames in all make 0.15 s, longer than the tween, so the scale must have landed exactly
    // on the pose.
    Frames(6);
    EXPECT_FLOAT_EQ(hand.GetTransform().LocalScale().x, 0.5f);

    // No frame runs between these calls and the checks, so hiding the ring and applying the
    // zero-length pose must both happen inside SetBool.
    animator.SetBool("Press", false);
    animator.SetBool("Release", true); // Duration 0: at once
    EXPECT_FALSE(ring.ActiveSelf());
    EXPECT_FLOAT_EQ(hand.GetTransform().LocalScale().x, 1.0f);
    EXPECT_TRUE(animator.GetBool("Release"));
    EXPECT_FALSE(animator.GetBool("Never set"));
}

TEST_F(UiFixture, WorldAnchorKeepsItsPivotOverTheTargetsScreenPoint)
{
    GameObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    const Camera& camera = cameraObject.AddComponent<Camera>();
    GameObject& target = world.CreateObject("Target");
    target.GetTransform().SetPosition(glm::vec3(1.5f, -2.0f, 0.0f));

    // Anchored at the bottom left, under a parent that is itself moved and scaled.
    GameObject& holder = Add("Holder", glm::vec2(0.5f), glm::vec2(100.0f, 50.0f), glm::vec2(600.0f));
    // The anchor has to undo this scale and the holder's offset. Inside the holder one unit is 0.5
    // x 2 = 1 screen pixel, not the half pixel it is directly under the canvas.
    holder.GetTransform().SetLocalScale(glm::vec3(2.0f, 2.0f, 1.0f));
    GameObject& marker =
        Add("Marker", glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(80.0f), &holder, glm::vec2(0.5f, 1.0f));
    WorldAnchor& anchor = marker.AddComponent<WorldAnchor>();
    anchor.Target = &target.GetTransform();
    Frame();

    const glm::vec2 expected(camera.WorldToScreenPoint(target.GetTransform().Position()));
    const std::optional<UiNode> node = FindUiNode(marker);
    ASSERT_TRUE(node);
    // Maps the pivot point of the marker's own rect to screen pixels. With the pivot at (0.5, 1)
    // that is the middle of its top edge, so a marker placed by its centre would fail.
    const glm::vec2 pivotScreen =
        node->Offset + node->Scale * (node->Local.Position + node->Local.Size * node->Pivot);
    EXPECT_NEAR(pivotScreen.x, expected.x, 1e-3f);
    EXPECT_NEAR(pivotScreen.y, expected.y, 1e-3f);

    // Without a target, Place reports false instead of moving the marker.
    anchor.Target.Reset();
    EXPECT_FALSE(anchor.Place());
}

TEST_F(UiFixture, ToggleShowsItsStateOnTrackAndKnob)
{
    GameObject& track = Add("Switch", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(220.0f, 120.0f));
    Image& trackImage = track.AddComponent<Image>();
    RectTransform& knob =
        *Add("Knob", glm::vec2(1.0f, 0.5f), glm::vec2(-10.0f, 0.0f), glm::vec2(100.0f), &track)
             .GetComponent<RectTransform>();
    Toggle& toggle = track.AddComponent<Toggle>();
    toggle.Knob = &knob;
    // The knob is built at the right end, so the first "off" pass needs SetIsOn to move it left.
    // The later passes cover both directions, and no frame runs before the checks.
    for (const bool on : {false, true, false})
    {
        SCOPED_TRACE(on ? "on" : "off");
        toggle.SetIsOn(on);
        EXPECT_EQ(trackImage.Color, on ? toggle.OnColor : toggle.OffColor);
        // 10 units inside the right end when on, inside the left end when off.
        const std::optional<UiNode> node = FindUiNode(knob.GetGameObject());
        ASSERT_TRUE(node);
        // The track starts at 215. On puts the 50 pixel knob at 215 + 110 - 5 - 50 = 270, off at
        // 215 + 5 = 220.
        const float trackLeft = 270.0f - 55.0f; // pixels: 220 units wide at scale 0.5 around the centre
        EXPECT_NEAR(node->Screen.Position.x, on ? trackLeft + 110.0f - 5.0f - 50.0f : trackLeft + 5.0f,
                    1e-3f);
    }
}
