// The panel registry and history: sequences of open, close and back operations and where they leave the
// history, the current panel and the visible panels.

#include "game/ui/PanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
using P = PanelNameID;

// A sequence step is data: a label for failure traces plus a deferred call, so building a case
// runs nothing. The call receives both the system and its world because opening and closing are
// methods of the system, while going back is driven through the fixture.
struct Step
{
    std::string name;
    std::function<void(GUISystem&, PanelWorld&)> run;
};

// The lambda captures by value because it runs long after this function has returned and its
// parameters are gone.
Step Open(P id, bool addToHistory, bool closeOthers)
{
    return {"Open " + EnumName(id),
            [=](GUISystem& s, PanelWorld&) { s.OpenPanel(id, addToHistory, closeOthers); }};
}
// The cast to int picks the overload. The cases below show its effect: the panel is recorded in
// the history and the others stay open, as with Open(id, true, false).
Step OpenBound(P id) // the one-argument overload that controls bind to
{
    return {"OpenBound " + EnumName(id),
            [=](GUISystem& s, PanelWorld&) { s.OpenPanel(static_cast<int>(id)); }};
}
Step Popup(P id)
{
    return {"Popup " + EnumName(id), [=](GUISystem& s, PanelWorld&) { s.OpenPopup(id); }};
}
// Removal from the history takes effect only when the panel is the last entry. A deeper entry
// stays recorded even when the flag is true.
Step Close(P id, bool removeFromHistory)
{
    return {"Close " + EnumName(id), [=](GUISystem& s, PanelWorld&) { s.ClosePanel(id, removeFromHistory); }};
}
Step ClosePopup(P id)
{
    return {"ClosePopup " + EnumName(id), [=](GUISystem& s, PanelWorld&) { s.ClosePopup(id); }};
}
Step Back()
{
    return {"Back", [](GUISystem&, PanelWorld& f) { f.PressBack(); }};
}

// The expected state is compared once, after the last step. The three results are separate because
// they can disagree: after a popup over the menu, the history ends in Menu while the current panel
// is Settings.
struct HistoryCase
{
    const char* name;
    std::vector<Step> steps; // each followed by a second, past every fade
    // Oldest entry first, duplicates included.
    std::vector<P> history;
    P current;
    std::set<P> visible;
};
} // namespace

TEST(GUISystemHistory, OperationSequencesLeaveTheHistoryAndPanelsAsTheRulesSay)
{
    // Two cases worth tracing. Going back twice from {Menu, Gameplay} leaves {Menu}, then an empty
    // history, yet the current panel stays Menu and both views stay visible. In the pause case,
    // Pause is opened and closed without touching {Menu, Gameplay}, so reopening Gameplay appends
    // a second Gameplay entry.
    const HistoryCase cases[] = {
        {"ScreenFlowThroughAWin",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Open(P::GameoverWin, true, true)},
         {P::Menu, P::Gameplay, P::GameoverWin},
         P::GameoverWin,
         {P::GameoverWin}},
        {"MenuAgainResetsTheHistory",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Open(P::GameoverWin, true, true),
          Open(P::Menu, true, true)},
         {P::Menu},
         P::Menu,
         {P::Menu}},
        {"TheSamePanelTwiceIsRecordedTwice",
         {Open(P::Gameplay, true, true), OpenBound(P::Gameplay)},
         {P::Gameplay, P::Gameplay},
         P::Gameplay,
         {P::Gameplay}},
        {"BoundOpenLeavesOthersOpen",
         {Open(P::Menu, true, true), OpenBound(P::Gameplay)},
         {P::Menu, P::Gameplay},
         P::Gameplay,
         {P::Menu, P::Gameplay}},
        {"BackShowsThePanelBeneathWithoutClosingTheTop",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Back()},
         {P::Menu},
         P::Menu,
         {P::Menu, P::Gameplay}},
        {"BackOnOneEntryEmptiesTheHistory",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Back(), Back()},
         {},
         P::Menu,
         {P::Menu, P::Gameplay}},
        {"BackOnNothingChangesNothing",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Back(), Back(), Back()},
         {},
         P::Menu,
         {P::Menu, P::Gameplay}},
        {"PopupHidesTheOthersAndRecordsNothing",
         {Open(P::Menu, true, true), Popup(P::Settings)},
         {P::Menu},
         P::Settings,
         {P::Settings}},
        {"ClosingAPopupRemovesNothing",
         {Open(P::Menu, true, true), Popup(P::Settings), ClosePopup(P::Settings)},
         {P::Menu},
         P::Menu,
         {}},
        {"ClosingTheLastEntryPointsAtTheOneBeneath",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Close(P::Gameplay, true)},
         {P::Menu},
         P::Menu,
         {}},
        {"ClosingADeeperEntryKeepsTheHistory",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Open(P::GameoverWin, true, true),
          Close(P::Gameplay, true)},
         {P::Menu, P::Gameplay, P::GameoverWin},
         P::Gameplay,
         {P::GameoverWin}},
        {"PauseAndBackAsTheScreenFlowDoesIt",
         {Open(P::Menu, true, true), Open(P::Gameplay, true, true), Open(P::Pause, false, true),
          Close(P::Pause, false), Open(P::Gameplay, true, true)},
         {P::Menu, P::Gameplay, P::Gameplay},
         P::Gameplay,
         {P::Gameplay}},
    };
    for (const HistoryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PanelWorld fixture; // a fresh world per sequence
        // The panels must exist before the first step, since opening an identifier that has no
        // panel does nothing.
        fixture.AddGamePanels();
        GUISystem& s = *fixture.system;
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.name);
            step.run(s, fixture);
            // Fades must finish between steps: opening with closeOthers spares a panel that is
            // still fading in, so skipping this would change which panels end up visible.
            fixture.Settle();
        }
        EXPECT_EQ(s.panelHistory, c.history);
        EXPECT_EQ(s.currentPanel, c.current);
        EXPECT_EQ(fixture.Visible(), c.visible);
    }
}

// With two or more entries the result is the second from the end: {Menu, Gameplay, GameoverWin}
// gives Gameplay. A single entry is returned itself, and an empty history falls back to Menu.
TEST_F(PanelTest, GetLastFromHistoryNamesTheEntryOneStepBack)
{
    const struct
    {
        std::vector<P> history;
        P expected;
    } cases[] = {{{}, P::Menu},
                 {{P::Gameplay}, P::Gameplay},
                 {{P::Menu, P::Gameplay}, P::Menu},
                 {{P::Menu, P::Gameplay, P::GameoverWin}, P::Gameplay}};
    for (const auto& c : cases)
    {
        system->panelHistory = c.history;
        EXPECT_EQ(system->GetLastFromHistory(), c.expected);
        EXPECT_EQ(system->panelHistory, c.history); // read only
    }
}

TEST_F(PanelTest, RegistryTakesEachPanelOnceAndOpensEveryPanelOfAnIdentifier)
{
    GUIPanel& listed = AddPanel(P::Gameplay);
    system->allGuiPanels.push_back(Ref<GUIPanel>(listed)); // listed in the scene before its first frame
    GUIPanel& twin = AddPanel(P::Gameplay, PanelType::Screen, false, "TwinPanel");
    // Cleared before the frame, so the count below covers only what the panels log when they
    // report themselves.
    world.GetLog().ClearLines();
    Frame(); // both report themselves

    EXPECT_EQ(system->allGuiPanels.size(), 2u);
    const auto& lines = world.GetLog().Lines();
    // Only the twin is new to the registry. The listed panel is already in it and is neither added
    // nor logged again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "NewPanelReported: Gameplay"), 1);

    system->OpenPanel(P::Gameplay, true, false);
    Settle();
    EXPECT_TRUE(listed.IsPanelActiveAndVIsible());
    EXPECT_TRUE(twin.IsPanelActiveAndVIsible());
    // One call records one entry per matching panel, so two panels sharing an identifier leave two
    // entries.
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Gameplay, P::Gameplay}));

    // No panel with the identifier: nothing happens, nothing is logged.
    world.GetLog().ClearLines();
    // closeOthers is true here, yet an unknown identifier leaves the history as it was.
    system->OpenPanel(P::Pause, true, true);
    system->ClosePanel(P::Pause, true);
    EXPECT_EQ(system->panelHistory, (std::vector<P>{P::Gameplay, P::Gameplay}));
    EXPECT_TRUE(world.GetLog().Lines().empty());
    EXPECT_TRUE(listed.IsPanelActiveAndVIsible());

    system->ClosePanel(P::Gameplay, false);
    // Both panels match the identifier, so a single close logs twice.
    EXPECT_EQ(std::count(world.GetLog().Lines().begin(), world.GetLog().Lines().end(), "Close Gameplay"), 2);
}

TEST(GUISystemBackKey, IsAnsweredOnlyWhenTheConfigurationAllowsItAtCreation)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        PanelWorld fixture(enabled);
        fixture.AddGamePanels();
        fixture.system->OpenPanel(P::Menu, true, true);
        fixture.system->OpenPanel(P::Gameplay, true, true);
        fixture.Settle();
        // Flipped to the opposite value, so a system that read the setting at the key press would
        // fail in both rounds.
        fixture.config->physicalBackButtonEnable = !enabled; // later changes have no effect
        fixture.PressBack();
        // When the key is answered, the last entry, Gameplay, is dropped. Otherwise both entries
        // remain.
        const std::vector<P> expected =
            enabled ? std::vector<P>{P::Menu} : std::vector<P>{P::Menu, P::Gameplay};
        EXPECT_EQ(fixture.system->panelHistory, expected);
    }
}

// The duplicate gets its own object with a distinct name, so the lookup after one frame shows that
// the whole object is gone, not just its component. The instance must still be the fixture's
// system.
TEST_F(PanelTest, ASecondSystemDestroysItselfAndTheFirstStaysInCharge)
{
    GameObject& second = world.CreateObject("GUISystem2");
    second.AddComponent<GUISystem>();
    Frame();
    EXPECT_EQ(world.Find("GUISystem2"), nullptr);
    EXPECT_EQ(GUISystem::instance(world).Get(), system);
}
