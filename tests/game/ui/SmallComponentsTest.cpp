// The small components of the interface: the highlight sequence, the world-following element and the
// stand-alone canvas group fader.

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayConfiguration.h"
#include "game/ui/AdHelper.h"
#include "game/ui/GUICanvasGroupAnimator.h"
#include "game/ui/PanelFixture.h"
#include "game/ui/WorldToUIPanel.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

TEST_F(PanelTest, HighlightsPulseEachObjectInTurnOnce)
{
    // The repository's curve rises to 1 at half time and falls back to 0: each object pulses to ScaleTo.
    ASSERT_NE(GameplayConfiguration::Instance(world), nullptr);
    GameObject& first = world.CreateObject("First");
    GameObject& second = world.CreateObject("Second");
    GameObject& holder = world.CreateInertObject("Highlights");
    AdHelper& helper = holder.AddComponent<AdHelper>();
    helper.HighlightSequence = {Ref<GameObject>(first), Ref<GameObject>(), Ref<GameObject>(second)};
    helper.ScaleTo = 2.0f;
    helper.HighhlightTime = 0.5f;
    helper.StartOffset = 0.25f;
    world.Activate(holder);
    auto scaleOf = [](const GameObject& o) { return o.GetTransform().LocalScale().x; };

    Seconds(0.2f);
    EXPECT_EQ(scaleOf(first), 1.0f); // the start wait
    Seconds(0.3f);                   // a quarter of a second into the first pulse: at its peak
    EXPECT_NEAR(scaleOf(first), 2.0f, 0.1f);
    EXPECT_EQ(scaleOf(second), 1.0f);
    Seconds(0.3f);
    EXPECT_NEAR(scaleOf(first), 1.0f, 1e-4f);
    Seconds(0.4f); // the missing entry waits its turn too: the second starts at 1.25 s
    EXPECT_EQ(scaleOf(second), 1.0f);
    Seconds(0.3f);
    EXPECT_GT(scaleOf(second), 1.5f);
    Seconds(2.0f); // never again
    EXPECT_NEAR(scaleOf(second), 1.0f, 1e-4f);
    EXPECT_NEAR(scaleOf(first), 1.0f, 1e-4f);
}

TEST_F(PanelTest, WorldToUIPanelPlacesItsElementOverTheWorldPointFromTheScreenCentre)
{
    Screen& screen = world.GetSystem<Screen>();
    GameObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    const Camera& camera = cameraObject.AddComponent<Camera>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& label = world.CreateObject("Label", &canvas.GetTransform());
    RectTransform& rect = label.AddComponent<RectTransform>(); // anchored at the canvas centre
    GameObject& target = world.CreateObject("Target");
    target.GetTransform().SetPosition(glm::vec3(1.0f, 2.0f, 0.0f));
    WorldToUIPanel& follower = world.CreateObject("Follower").AddComponent<WorldToUIPanel>();
    follower.UiPanel = &rect;
    follower.Offset = glm::vec2(10.0f, -20.0f);
    Frame(); // the first frame takes the camera and half the screen

    // In canvas units at the canvas scale of 0.5: twice the pixels from the centre, plus the offset.
    auto expectedAt = [&](const glm::vec3& worldPoint)
    {
        const glm::vec3 screenPoint = camera.WorldToScreenPoint(worldPoint);
        return follower.Offset + 2.0f * (glm::vec2(screenPoint) - glm::vec2(270.0f, 480.0f));
    };
    follower.Show(true, &target.GetTransform());
    Frame();
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_NEAR(rect.AnchoredPosition.x, expectedAt(target.GetTransform().Position()).x, 1e-3f);
    EXPECT_NEAR(rect.AnchoredPosition.y, expectedAt(target.GetTransform().Position()).y, 1e-3f);

    // Hide keeps following; ShowOnPos places once over another point and keeps the followed object.
    follower.Hide();
    target.GetTransform().SetPosition(glm::vec3(-1.0f, 0.5f, 0.0f));
    Frame();
    EXPECT_FALSE(label.ActiveSelf());
    EXPECT_NEAR(rect.AnchoredPosition.x, expectedAt(target.GetTransform().Position()).x, 1e-3f);
    follower.ShowOnPos(true, glm::vec3(3.0f, 3.0f, 0.0f));
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_NEAR(rect.AnchoredPosition.x, expectedAt(glm::vec3(3.0f, 3.0f, 0.0f)).x, 1e-3f);
    EXPECT_EQ(follower.WorldObject(), &target.GetTransform());

    // The half screen was taken on the first frame: a later resize does not move the centre it measures from.
    screen.Width = 1080;
    follower.Show(false, nullptr);
    follower.ShowOnPos(true, glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(follower.halfWidth, 270.0f);
    EXPECT_FALSE(follower.updatePos);
}

TEST_F(PanelTest, CanvasGroupAnimatorFadesInFromZeroAndOutToInactive)
{
    GameObject& holder = world.CreateObject("Fader");
    GameObject& view = world.CreateObject("View", &holder.GetTransform());
    CanvasGroup& group = view.AddComponent<CanvasGroup>();
    GUICanvasGroupAnimator& fader = holder.AddComponent<GUICanvasGroupAnimator>();
    ASSERT_EQ(fader.viewCG.Get(), &group); // found in its own hierarchy

    fader.OpenPanel(false); // active at alpha 1 already: nothing
    EXPECT_EQ(group.Alpha, 1.0f);
    group.Alpha = 0.5f;
    fader.OpenPanel(true);
    EXPECT_EQ(group.Alpha, 0.0f); // restarts from 0
    Settle();
    EXPECT_EQ(group.Alpha, 1.0f);
    EXPECT_TRUE(fader.isPanelVisible);

    fader.ClosePanel();
    Settle();
    EXPECT_FALSE(view.ActiveSelf());
    EXPECT_FALSE(fader.isPanelVisible);
    EXPECT_EQ(group.Alpha, 0.0f);
    fader.ClosePanel(); // inactive at alpha 0: nothing
    Settle();
    EXPECT_FALSE(view.ActiveSelf());
}
