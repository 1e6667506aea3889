// The pointer routing: which control a press lands on, what the game still sees, when a click fires.

#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
// Canvas units from the canvas centre (screen = centre + half of it):
//   Play       button 300x160 at (0, 400), with a label
//   Backdrop   a plain image 600x300 at (0, -300), no button: it swallows presses
//   Locked     button at (0, -300) on the backdrop, under a canvas group that is not interactable
//   Ghost      image at (300, 400) that is not a raycast target
//   Through    image at (-300, 400) under a group that does not block raycasts
class RoutingFixture : public UiFixture
{
protected:
    std::vector<std::string> clicks;
    Button* play = nullptr;
    Button* locked = nullptr;

    RoutingFixture()
    {
        play = &AddButton("Play", glm::vec2(0.0f, 400.0f), glm::vec2(300.0f, 160.0f));
        GameObject& label =
            Add("Label", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(280.0f, 100.0f), &play->GetGameObject());
        label.AddComponent<Text>().SetText("Play");
        play->OnClick.AddListener([this] { clicks.push_back("Play"); });

        GameObject& backdrop =
            Add("Backdrop", glm::vec2(0.5f), glm::vec2(0.0f, -300.0f), glm::vec2(600.0f, 300.0f));
        backdrop.AddComponent<Image>();
        GameObject& lockedGroup =
            Add("LockedGroup", glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(200.0f), &backdrop);
        lockedGroup.AddComponent<CanvasGroup>().Interactable = false;
        locked = &AddButton("Locked", glm::vec2(0.0f), glm::vec2(200.0f), &lockedGroup);
        locked->OnClick.AddListener([this] { clicks.push_back("Locked"); });

        Add("Ghost", glm::vec2(0.5f), glm::vec2(300.0f, 400.0f), glm::vec2(160.0f))
            .AddComponent<Image>()
            .RaycastTarget = false;
        GameObject& through = Add("Through", glm::vec2(0.5f), glm::vec2(-300.0f, 400.0f), glm::vec2(160.0f));
        through.AddComponent<CanvasGroup>().BlocksRaycasts = false;
        through.AddComponent<Image>();
        Frame();
    }
};
} // namespace

TEST_F(RoutingFixture, PressesOnTheInterfaceAreKeptFromTheGameAndClickOnRelease)
{
    const struct
    {
        const char* name;
        glm::vec2 press, release; // canvas units from the centre
        bool gameSeesPress;
        std::vector<std::string> clicks;
    } cases[] = {
        {"TapOnButton", {0, 400}, {0, 400}, false, {"Play"}},
        {"TapOnButtonLabel", {100, 420}, {100, 420}, false, {"Play"}}, // the label is not a target
        {"ReleasedOffTheButton", {0, 400}, {0, 100}, false, {}},
        {"SlidOntoTheButton", {0, 100}, {0, 400}, true, {}}, // the press was the game's
        {"TapOnPlainImage", {250, -300}, {250, -300}, false, {}},
        {"TapOnLockedButton", {0, -300}, {0, -300}, false, {}},
        {"TapOnEmptyScreen", {0, 100}, {0, 100}, true, {}},
        {"TapOnNonTargetImage", {300, 400}, {300, 400}, true, {}},
        {"TapOnPassThroughGroup", {-300, 400}, {-300, 400}, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        clicks.clear();
        Down(ScreenAt(c.press));
        EXPECT_EQ(input.GetPointerDown(), c.gameSeesPress);
        EXPECT_EQ(input.RawPointerDown(), true);
        finger->Frame.Position = ScreenAt(c.release);
        Frame(); // held, moved
        EXPECT_EQ(input.GetPointer(), c.gameSeesPress);
        Up(ScreenAt(c.release));
        EXPECT_EQ(input.GetPointerUp(), c.gameSeesPress); // the release frame is hidden too
        EXPECT_EQ(clicks, c.clicks);
        Frame();
        EXPECT_FALSE(input.IsPointerCaptured()); // let go once the pointer is up
    }
}

TEST_F(RoutingFixture, TheTopmostControlTakesThePress)
{
    // A later sibling draws over Play; a canvas with a higher sort order draws over both.
    Button& cover = AddButton("Cover", glm::vec2(0.0f, 400.0f), glm::vec2(100.0f));
    cover.OnClick.AddListener([this] { clicks.push_back("Cover"); });
    Down(ScreenAt(glm::vec2(0.0f, 400.0f)));
    Up(ScreenAt(glm::vec2(0.0f, 400.0f)));
    Down(ScreenAt(glm::vec2(120.0f, 400.0f))); // Play, beside the cover
    Up(ScreenAt(glm::vec2(120.0f, 400.0f)));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Cover", "Play"}));

    GameObject& overlayRoot = world.CreateObject("Overlay");
    overlayRoot.AddComponent<Canvas>().SortOrder = 5;
    GameObject& top = world.CreateObject("Top", &overlayRoot.GetTransform());
    RectTransform& rect = top.AddComponent<RectTransform>();
    rect.Size = glm::vec2(400.0f);
    rect.AnchoredPosition = glm::vec2(0.0f, 400.0f);
    top.AddComponent<Image>();
    Button& topButton = top.AddComponent<Button>();
    topButton.OnClick.AddListener([this] { clicks.push_back("Top"); });
    clicks.clear();
    Down(ScreenAt(glm::vec2(0.0f, 400.0f)));
    Up(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));

    // Raising the first canvas above the overlay puts its topmost object there first: a plain image,
    // which swallows the tap.
    Add("Late", glm::vec2(0.5f), glm::vec2(0.0f, 400.0f), glm::vec2(300.0f)).AddComponent<Image>();
    canvas->SortOrder = 9;
    clicks.clear();
    Down(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_FALSE(input.GetPointerDown());
    Up(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RoutingFixture, ADisabledEventSystemClicksNothingButStillShieldsTheGame)
{
    eventSystem->SetEnabled(false);
    Down(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_FALSE(input.GetPointerDown());
    Up(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_TRUE(clicks.empty());

    // Switched off in the middle of a press: that press no longer counts.
    eventSystem->SetEnabled(true);
    Down(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_EQ(world.GetSystem<UiEvents>().PressedButton(), play);
    EXPECT_TRUE(play->IsPressedLook());
    eventSystem->SetEnabled(false);
    Frame();
    eventSystem->SetEnabled(true);
    Up(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(play->IsPressedLook());

    // Without any active event system the interface takes no pointer at all.
    eventSystem->GetGameObject().SetActive(false);
    Down(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_TRUE(input.GetPointerDown());
    Up(ScreenAt(glm::vec2(0.0f, 400.0f)));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RoutingFixture, ClickableAnswersWhetherATapAtTheCentreWouldClick)
{
    UiEvents& events = world.GetSystem<UiEvents>();
    EXPECT_TRUE(events.IsClickable(*play));
    EXPECT_FALSE(events.IsClickable(*locked)); // its group is not interactable
    play->SetInteractable(false);
    EXPECT_FALSE(events.IsClickable(*play));
    play->SetInteractable(true);
    AddButton("Cover", glm::vec2(0.0f, 400.0f), glm::vec2(40.0f)); // over Play's centre
    EXPECT_FALSE(events.IsClickable(*play));
}
