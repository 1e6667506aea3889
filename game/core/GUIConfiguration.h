#pragma once
// The timing and switches of the user interface, with construction defaults.

#include "game/core/Configuration.h"

namespace tether
{
class World;

class GUIConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "GUIConfiguration";

    float CoinAnimTime = 1.0f;    // seconds; read by nothing
    float winPanelDelay = 1.5f;   // seconds; read by nothing
    float losePanelDelay = 1.5f;  // seconds before the lose panel opens
    bool GuiVisible = true;       // interface shown (alpha 1) or hidden (alpha 0)
    bool DebugGuiVisible = false; // read by nothing
    std::string privacyPolicyURL = "https://tether.example/privacy";
    bool physicalBackButtonEnable = true; // the back key returns to the previous panel
    float showScreenTime = 0.7f; // seconds: full-screen fade-in, and the real-time delay to interactable
    float hideScreenTime = 0.7f; // seconds: full-screen fade-out
    float showPopupTime = 0.7f;  // seconds: pop-up fade-in
    float hidePopusTime = 0.7f;  // seconds: pop-up fade-out and visibility fades

    static void Describe(Fields<GUIConfiguration>& fields);

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static GUIConfiguration* Instance(World& world) { return Cached<GUIConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<GUIConfiguration> asset)
    {
        Store(world, std::move(asset));
    }

    // Call after changing GuiVisible while the game runs: logs "OnGuiVisibleValueChanged" and has the
    // screen flow reapply the visibility.
    void OnGuiVisibleValueChanged(World& world);
};
} // namespace tether
