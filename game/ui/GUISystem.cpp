// GUISystem: creation, the registry, open and close by identifier, the history and the back key.

#include "game/ui/GUISystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/ui/GUIPanel.h"
#include "game/ui/UiConfig.h"

#include <algorithm>

namespace tether
{
void GUISystem::Describe(Fields<GUISystem>& fields)
{
    fields.Add("allGuiPanels", &GUISystem::allGuiPanels);
    // The casts pick the overloads with a single int, since the same names also exist with
    // PanelNameID parameters.
    fields.Method("OpenPanel", static_cast<void (GUISystem::*)(int)>(&GUISystem::OpenPanel));
    fields.Method("OpenPopup", static_cast<void (GUISystem::*)(int)>(&GUISystem::OpenPopup));
    fields.Method("ClosePanel", static_cast<void (GUISystem::*)(int)>(&GUISystem::ClosePanel));
    fields.Method("ClosePopup", static_cast<void (GUISystem::*)(int)>(&GUISystem::ClosePopup));
    fields.Method("OpenLastPanel", &GUISystem::OpenLastPanel);
}

// ---- Creation and the back key ----

void GUISystem::Awake()
{
    Ref<GUISystem>& current = instance(GetWorld());
    if (current && current.Get() != this)
    {
        // Disabled as well as destroyed, so that this duplicate does not answer the back key
        // beside the first one.
        SetEnabled(false);
        GetWorld().Destroy(GetGameObject()); // the first one stays in charge
        return;
    }
    current = this;
    panelHistory.clear();
    physicalBackButtonEnable = UiConfig(GetWorld()).physicalBackButtonEnable;
}

void GUISystem::Update()
{
    if (physicalBackButtonEnable && GetWorld().GetSystem<Input>().GetBackKeyDown())
        OpenLastPanel();
}

// ---- Registry ----

void GUISystem::ReportNewPanel(GUIPanel& panel)
{
    // A panel listed in the scene reports itself too. A second entry would make OpenPanel and
    // ClosePanel handle the same panel twice in one call.
    const Ref<GUIPanel> ref(panel);
    if (std::find(allGuiPanels.begin(), allGuiPanels.end(), ref) != allGuiPanels.end())
        return;
    allGuiPanels.push_back(ref);
    GetWorld().GetLog().Info("NewPanelReported: {0}", EnumName(panel.nameID));
}

// ---- Open and close ----

void GUISystem::OpenPanel(int panelID)
{
    OpenPanel(static_cast<PanelNameID>(panelID), true, false);
}

void GUISystem::OpenPopup(int panelID)
{
    OpenPopup(static_cast<PanelNameID>(panelID));
}

void GUISystem::OpenPopup(PanelNameID panelID)
{
    OpenPanel(panelID, false, true);
}

void GUISystem::ClosePanel(int panelID)
{
    ClosePanel(static_cast<PanelNameID>(panelID), true);
}

void GUISystem::ClosePopup(int panelID)
{
    ClosePanel(static_cast<PanelNameID>(panelID), false);
}

void GUISystem::ClosePopup(PanelNameID panelID)
{
    ClosePanelSafe(panelID, false);
}

// currentPanel, the other panels and the history change only once a matching panel is found.
// Destroyed panels leave null entries, which are skipped.
void GUISystem::OpenPanel(PanelNameID _openPanel, bool addToHistory, bool closeOtherPanels)
{
    // A copy: a show hook may report a new panel.
    const std::vector<Ref<GUIPanel>> panels = allGuiPanels;
    for (const Ref<GUIPanel>& ref : panels)
    {
        GUIPanel* panel = ref.Get();
        if (!panel || panel->nameID != _openPanel)
            continue;
        GetWorld().GetLog().Debug("Open {}", EnumName(_openPanel));
        panel->ShowPanel();
        currentPanel = _openPanel;
        // Works by identifier, so panels that share this one stay open.
        if (closeOtherPanels)
            ClosePanelBut(_openPanel);
        if (addToHistory)
            AddToHistory(_openPanel);
    }
}

void GUISystem::ClosePanel(PanelNameID _closePanel, bool removeFromHistory)
{
    // Copied because hide hooks run inside the loop, and a panel added to the live vector would
    // invalidate its iterators.
    const std::vector<Ref<GUIPanel>> panels = allGuiPanels;
    for (const Ref<GUIPanel>& ref : panels)
    {
        GUIPanel* panel = ref.Get();
        if (!panel || panel->nameID != _closePanel)
            continue;
        GetWorld().GetLog().Info("Close {}", EnumName(_closePanel));
        panel->HidePanel();
        // With [Menu, Gameplay, GameoverWin], closing GameoverWin gives Gameplay here; read after
        // the removal, the list would be [Menu, Gameplay] and the answer Menu.
        currentPanel = GetLastFromHistory(); // read before any removal
        if (removeFromHistory)
            RemoveFromHistory(_closePanel);
    }
}

void GUISystem::ClosePanelSafe(PanelNameID _closePanel, bool removeFromHistory)
{
    ClosePanel(_closePanel, removeFromHistory);
}

// isPanelVisible changes when a fade completes, not when it starts, so a panel fading in from
// hidden is passed over here.
void GUISystem::ClosePanelBut(PanelNameID panelID)
{
    const std::vector<Ref<GUIPanel>> panels = allGuiPanels;
    for (const Ref<GUIPanel>& ref : panels)
        if (GUIPanel* panel = ref.Get(); panel && panel->nameID != panelID && panel->isPanelVisible)
            panel->HidePanel();
}

// ---- History ----

void GUISystem::AddToHistory(PanelNameID id)
{
    // Menu is the root of navigation: after [Menu, Gameplay, GameoverWin] the list becomes [Menu]
    // again instead of growing with every round.
    if (id == PanelNameID::Menu)
        panelHistory.clear();
    panelHistory.push_back(id);
}

// Closing a panel that is not the newest entry leaves the history as it is, so the order of the
// others is kept.
void GUISystem::RemoveFromHistory(PanelNameID id)
{
    if (!panelHistory.empty() && panelHistory.back() == id)
        panelHistory.pop_back();
}

// The newest entry stands for the panel on show, so the one before it is the place to return to.
PanelNameID GUISystem::GetLastFromHistory() const
{
    if (panelHistory.size() >= 2)
        return panelHistory[panelHistory.size() - 2];
    if (panelHistory.size() == 1)
        return panelHistory.front();
    return PanelNameID::Menu;
}

void GUISystem::OpenLastPanel()
{
    if (panelHistory.size() >= 2)
    {
        // Read before the pop, which makes it the newest entry; OpenPanel is therefore told not to
        // add it again. [Menu, Gameplay, GameoverWin] becomes [Menu, Gameplay] and Gameplay is
        // shown.
        const PanelNameID target = panelHistory[panelHistory.size() - 2];
        panelHistory.pop_back();
        OpenPanel(target, false, false);
        return;
    }
    // Noted before OpenPanel, whose show hooks could change the history.
    const bool single = panelHistory.size() == 1;
    OpenPanel(PanelNameID::Menu, false, false);
    if (single)
        panelHistory.clear();
}
} // namespace tether
