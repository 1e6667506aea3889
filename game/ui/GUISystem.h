#pragma once
// The one registry of the game's panels, the navigation history and the back key.
//
// History rules (oldest first, newest last):
//   AddToHistory(Menu) resets the history to [Menu]; any other identifier is appended.
//   RemoveFromHistory(id) removes the last entry only when it is id.
//   GetLastFromHistory: the second-to-last entry; with one entry that entry; with none Menu.
//   OpenLastPanel (also the back key): with two or more entries drops the last and shows the one before
//   it (without closing the top panel); with fewer shows Menu, and clears a single entry.
// Opening and closing walk the whole registry: every panel with the identifier is shown or hidden, and
// an identifier with no panel changes nothing.

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Reflection.h"
#include "game/ui/PanelTypes.h"

#include <vector>

namespace tether
{
class GUIPanel;

class GUISystem final : public Component
{
    TETHER_COMPONENT(GUISystem)

public:
    // This World's current GUISystem: the live one; a second GUISystem destroys its own object.
    static Ref<GUISystem>& instance(World& world) { return InstanceSlot<GUISystem>::Of(world); }

    std::vector<Ref<GUIPanel>> allGuiPanels;      // may be listed in the scene; panels add themselves too
    PanelNameID currentPanel = PanelNameID::Menu; // informational
    std::vector<PanelNameID> panelHistory;
    bool physicalBackButtonEnable = true; // copied from GUIConfiguration at creation

    static void Describe(Fields<GUISystem>& fields);

    // ---- Overloads for controls ----
    void OpenPanel(int panelID); // OpenPanel(id, addToHistory = true, closeOtherPanels = false)
    void OpenPopup(int panelID); // OpenPanel(id, false, true)
    void OpenPopup(PanelNameID panelID);
    void ClosePanel(int panelID);         // ClosePanel(id, removeFromHistory = true)
    void ClosePopup(int panelID);         // ClosePanel(id, false)
    void ClosePopup(PanelNameID panelID); // ClosePanelSafe(id, false)

    // ---- Full operations ----
    void OpenPanel(PanelNameID _openPanel, bool addToHistory, bool closeOtherPanels);
    void ClosePanel(PanelNameID _closePanel, bool removeFromHistory);
    void ClosePanelSafe(PanelNameID _closePanel, bool removeFromHistory);
    void OpenLastPanel();
    PanelNameID GetLastFromHistory() const;
    void ReportNewPanel(GUIPanel& panel);

private:
    void Awake() override;
    void Update() override;

    void ClosePanelBut(PanelNameID panelID);
    void AddToHistory(PanelNameID id);
    void RemoveFromHistory(PanelNameID id);
};
} // namespace tether
