#pragma once
// One panel (a screen or a pop-up) of the user interface, shown and hidden through one canvas group: the
// first canvas group in the panel's hierarchy (inactive parts included) is the view, and the object that
// carries it is the view object.
//
//   ShowPanel: hooks PreShowEvent, activates the view, fades its alpha to 1 (showScreenTime for screens,
//              showPopupTime for pop-ups), then isPanelVisible and PostShowEvent; the view becomes
//              interactable showScreenTime seconds of real time after the show began.
//   HidePanel: clears interactable at once, PreHideEvent, then a fade to 0 (hideScreenTime or
//              hidePopusTime) or, for Pop, alpha 0 at once; at the end the view is deactivated (with
//              enabelAndDisableGO), isPanelVisible is cleared and PostHideEvent runs.
// Showing a panel already active at alpha 1, or hiding one inactive at alpha 0, does nothing at all.
//
// The fades take the interface's default update mode, real time (UiConfig.h). On its first frame the
// panel reports itself to GUISystem's registry.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/ui/PanelTypes.h"

namespace tether
{
class CanvasGroup;

class GUIPanel final : public Component
{
    TETHER_COMPONENT(GUIPanel)

public:
    static constexpr float kInteractableOffTime =
        3.0f; // seconds of scaled time, ChangeInteractableOffForTime

    PanelNameID nameID = PanelNameID::Menu; // panels sharing an identifier open and close together
    PanelType panelType = PanelType::Screen;
    GUIPanelAnimType guiPanelAnimType = GUIPanelAnimType::Fade;
    bool enabelAndDisableGO = true; // a completed hide also deactivates the view object
    bool isPanelVisible = false;    // at creation: starts shown; then true once a fade-in has completed
    bool switchInteractable = true; // showing and hiding also switch the view's interactable flag
    EventHook PreShowEvent;
    EventHook PostShowEvent;
    EventHook PreHideEvent;
    EventHook PostHideEvent;

    Ref<CanvasGroup> viewCG; // found at creation
    Ref<GameObject> viewGO;  // the object that carries viewCG

    static void Describe(Fields<GUIPanel>& fields);

    void ShowPanel();
    void HidePanel();
    // Fades the alpha only (over hidePopusTime): no activation, hook or flag change; false fades out only
    // an active view.
    void ChangeVisibilty(bool setVisible);
    void ChangeInteractable(bool setInteractable);
    void ChangeInteractableToOn();
    // Clears the interactable flag and sets it again after 3 seconds of scaled time.
    void ChangeInteractableOffForTime();
    // The view object is active and its alpha is exactly 1.
    bool IsPanelActiveAndVIsible() const;
    // A hide has begun and neither completed nor been undone by a show: the panel is fading out.
    bool IsHiding() const { return _hiding; }
    // How many shows have begun (ShowPanel calls that did something).
    int ShowCount() const { return _showCount; }
    // Forwards to GUIManager.ButtonOnClick (the short input lock after a tap).
    void ButtonOnClick();

private:
    void Awake() override;
    void Start() override;

    void FadeIn();
    void FadeOut();
    void PopOut();
    void PanelVisible();
    void PanelInvisible();
    void DeactivatePanelGO();
    float ShowTime() const;
    float HideTime() const;

    bool _hiding = false;
    int _showCount = 0;
};
} // namespace tether
