// One panel: its look at creation, the show and hide with their hooks and fades, the no-op cases, the
// interactable delay on real time, and the visibility and interactable switches.

#include "game/ui/PanelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
class PanelHooks : public PanelTest
{
protected:
    GUIPanel* panel = nullptr;
    std::vector<std::string> hooks;

    PanelHooks()
    {
        panel = &AddPanel(PanelNameID::Gameplay);
        panel->PreShowEvent.AddListener([this] { hooks.push_back("PreShow"); });
        panel->PostShowEvent.AddListener([this] { hooks.push_back("PostShow"); });
        panel->PreHideEvent.AddListener([this] { hooks.push_back("PreHide"); });
        panel->PostHideEvent.AddListener([this] { hooks.push_back("PostHide"); });
        Frame();
    }
    CanvasGroup& Group() const { return *panel->viewCG.Get(); }
    GameObject& ViewObject() const { return *panel->viewGO.Get(); }
};
} // namespace

TEST_F(PanelTest, CreationFindsTheFirstCanvasGroupAndSetsTheStartingLook)
{
    GUIPanel& shown = AddPanel(PanelNameID::Menu, PanelType::Screen, true);
    GUIPanel& hidden = AddPanel(PanelNameID::Gameplay);
    EXPECT_TRUE(shown.viewGO->ActiveSelf());
    EXPECT_EQ(shown.viewCG->Alpha, 1.0f);
    EXPECT_TRUE(shown.viewCG->Interactable);
    EXPECT_FALSE(hidden.viewGO->ActiveSelf());
    EXPECT_EQ(hidden.viewCG->Alpha, 0.0f);
    EXPECT_FALSE(hidden.viewCG->Interactable);
    EXPECT_EQ(hidden.viewGO->GetName(), "View");

    // Without a canvas group: one warning, and the panel can be neither shown nor hidden.
    world.GetLog().ClearLines();
    GameObject& bare = world.CreateObject("Bare");
    GUIPanel& broken = bare.AddComponent<GUIPanel>();
    EXPECT_EQ(world.GetLog().Lines(),
              (std::vector<std::string>{"[warning] GUI_Panel: CanvasGroup not found"}));
    int hookCalls = 0;
    broken.PreShowEvent.AddListener([&] { ++hookCalls; });
    broken.ShowPanel();
    broken.HidePanel();
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(PanelHooks, ShowFadesInThenReportsVisibleAndBecomesInteractableOnRealTime)
{
    world.GetTime().TimeScale = 0.0f; // a paused game: the interface still shows
    panel->ShowPanel();
    EXPECT_EQ(hooks, (std::vector<std::string>{"PreShow"}));
    EXPECT_TRUE(ViewObject().ActiveSelf());
    EXPECT_FALSE(Group().Interactable);
    Seconds(0.35f);
    EXPECT_GT(Group().Alpha, 0.0f);
    EXPECT_LT(Group().Alpha, 1.0f);
    EXPECT_FALSE(panel->isPanelVisible); // fading in
    Seconds(0.4f);
    EXPECT_EQ(Group().Alpha, 1.0f);
    EXPECT_TRUE(panel->isPanelVisible);
    EXPECT_TRUE(Group().Interactable);
    EXPECT_EQ(hooks, (std::vector<std::string>{"PreShow", "PostShow"}));

    // Already active at alpha 1: no hook, no timer.
    Group().Interactable = false;
    panel->ShowPanel();
    Settle();
    EXPECT_EQ(hooks.size(), 2u);
    EXPECT_FALSE(Group().Interactable);
}

TEST_F(PanelHooks, FadeHideEndsInactiveAndPopHideEndsInTheSameFrame)
{
    panel->ShowPanel();
    Settle();
    hooks.clear();
    panel->HidePanel();
    EXPECT_FALSE(Group().Interactable); // at once
    EXPECT_EQ(hooks, (std::vector<std::string>{"PreHide"}));
    EXPECT_TRUE(panel->isPanelVisible); // still fading out
    Settle();
    EXPECT_FALSE(ViewObject().ActiveSelf());
    EXPECT_FALSE(panel->isPanelVisible);
    EXPECT_EQ(hooks, (std::vector<std::string>{"PreHide", "PostHide"}));

    // Inactive at alpha 0: hiding again invokes nothing.
    panel->HidePanel();
    Settle();
    EXPECT_EQ(hooks.size(), 2u);

    // Pop: alpha 0 and the completion inside the call; showing still fades in.
    panel->guiPanelAnimType = GUIPanelAnimType::Pop;
    panel->ShowPanel();
    Frames(3);
    EXPECT_LT(Group().Alpha, 1.0f);
    Settle();
    hooks.clear();
    panel->HidePanel();
    EXPECT_EQ(Group().Alpha, 0.0f);
    EXPECT_FALSE(ViewObject().ActiveSelf());
    EXPECT_EQ(hooks, (std::vector<std::string>{"PreHide", "PostHide"}));
}

TEST_F(PanelHooks, WithoutDeactivationAHiddenPanelStaysActiveAndHidesAgain)
{
    panel->enabelAndDisableGO = false;
    panel->ShowPanel();
    Settle();
    hooks.clear();
    panel->HidePanel();
    Settle();
    EXPECT_TRUE(ViewObject().ActiveSelf());
    EXPECT_EQ(Group().Alpha, 0.0f);
    panel->HidePanel(); // active, so it runs again
    Settle();
    EXPECT_EQ(hooks, (std::vector<std::string>{"PreHide", "PostHide", "PreHide", "PostHide"}));
    panel->ShowPanel(); // fades in from 0
    Frames(1);
    EXPECT_GT(Group().Alpha, 0.0f);
    EXPECT_LT(Group().Alpha, 0.1f);
}

TEST_F(PanelHooks, VisibilityAndInteractableSwitches)
{
    panel->ChangeVisibilty(false); // the view is inactive: nothing
    Settle();
    EXPECT_FALSE(ViewObject().ActiveSelf());
    EXPECT_EQ(Group().Alpha, 0.0f);

    ViewObject().SetActive(true);
    panel->ChangeVisibilty(true);
    Settle();
    EXPECT_EQ(Group().Alpha, 1.0f);
    EXPECT_FALSE(panel->isPanelVisible); // alpha only: no flag, no hook
    EXPECT_TRUE(hooks.empty());
    EXPECT_TRUE(panel->IsPanelActiveAndVIsible());

    // Off for 3 seconds of scaled time: 6 real seconds at half speed.
    world.GetTime().TimeScale = 0.5f;
    panel->ChangeInteractableOffForTime();
    EXPECT_FALSE(Group().Interactable);
    Seconds(5.9f);
    EXPECT_FALSE(Group().Interactable);
    Seconds(0.2f);
    EXPECT_TRUE(Group().Interactable);
}

TEST_F(PanelTest, OpeningWithCloseOthersSparesAPanelStillFadingIn)
{
    AddGamePanels();
    system->OpenPanel(PanelNameID::Menu, true, true);
    Seconds(0.3f); // the menu is still fading in
    system->OpenPanel(PanelNameID::Gameplay, true, true);
    Settle();
    EXPECT_EQ(Visible(), (std::set<PanelNameID>{PanelNameID::Menu, PanelNameID::Gameplay}));
}
