// GUIPanel: creation, show and hide with their fades, the visibility and interactable switches.

#include "game/ui/GUIPanel.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GUISystem.h"
#include "game/ui/UiConfig.h"

namespace tether
{
// The strings are the names by which the members are reached from outside, odd spellings included,
// so correcting one here would cut it off from data that uses it.
void GUIPanel::Describe(Fields<GUIPanel>& fields)
{
    fields.Add("nameID", &GUIPanel::nameID);
    fields.Add("panelType", &GUIPanel::panelType);
    fields.Add("guiPanelAnimType", &GUIPanel::guiPanelAnimType);
    fields.Add("enabelAndDisableGO", &GUIPanel::enabelAndDisableGO);
    fields.Add("isPanelVisible", &GUIPanel::isPanelVisible);
    fields.Add("switchInteractable", &GUIPanel::switchInteractable);
    fields.Add("PreShowEvent", &GUIPanel::PreShowEvent);
    fields.Add("PostShowEvent", &GUIPanel::PostShowEvent);
    fields.Add("PreHideEvent", &GUIPanel::PreHideEvent);
    fields.Add("PostHideEvent", &GUIPanel::PostHideEvent);
    fields.Method("ShowPanel", &GUIPanel::ShowPanel);
    fields.Method("HidePanel", &GUIPanel::HidePanel);
    fields.Method("ChangeVisibilty", &GUIPanel::ChangeVisibilty);
    fields.Method("ChangeInteractable", &GUIPanel::ChangeInteractable);
    fields.Method("ChangeInteractableToOn", &GUIPanel::ChangeInteractableToOn);
    fields.Method("ChangeInteractableOffForTime", &GUIPanel::ChangeInteractableOffForTime);
    fields.Method("ButtonOnClick", &GUIPanel::ButtonOnClick);
}

// ---- Creation ----

void GUIPanel::Awake()
{
    CanvasGroup* group = GetComponentInChildren<CanvasGroup>(true);
    if (!group)
    {
        GetWorld().GetLog().Warning("GUI_Panel: CanvasGroup not found");
        return; // such a panel can be neither shown nor hidden
    }
    viewCG = group;
    viewGO = &group->GetGameObject();
    // Brings the view in line with isPanelVisible, so the early returns of ShowPanel and HidePanel
    // start from a settled state: active at alpha 1, or inactive at alpha 0.
    viewGO->SetActive(isPanelVisible);
    group->Alpha = isPanelVisible ? 1.0f : 0.0f;
    if (switchInteractable)
        group->Interactable = isPanelVisible;
}

// Without a GUISystem the panel stays unreported, and opening by identifier reaches it only if it
// was listed in the registry beforehand.
void GUIPanel::Start()
{
    if (GUISystem* system = GUISystem::instance(GetWorld()).Get())
        system->ReportNewPanel(*this);
}

// ---- Show and hide ----

float GUIPanel::ShowTime() const
{
    // Decides the fade length only; the interactable delay in ShowPanel takes showScreenTime
    // directly.
    return panelType == PanelType::Screen ? UiConfig(GetWorld()).showScreenTime
                                          : UiConfig(GetWorld()).showPopupTime;
}

float GUIPanel::HideTime() const
{
    return panelType == PanelType::Screen ? UiConfig(GetWorld()).hideScreenTime
                                          : UiConfig(GetWorld()).hidePopusTime;
}

bool GUIPanel::IsPanelActiveAndVIsible() const
{
    const GameObject* view = viewGO.Get();
    const CanvasGroup* group = viewCG.Get();
    // The comparison is exact, so a panel at alpha 0.99 in the middle of a fade does not count as
    // shown.
    return view && group && view->ActiveSelf() && group->Alpha == 1.0f;
}

// A panel that is still fading has an alpha below 1 and passes the first test, so calling this
// during a fade begins a new show, with its own count and hooks.
void GUIPanel::ShowPanel()
{
    CanvasGroup* group = viewCG.Get();
    GameObject* view = viewGO.Get();
    if (!group || !view || IsPanelActiveAndVIsible())
        return;
    // Interactable after the screen show time of real time, for screens and pop-ups alike.
    Ref<GUIPanel> self(this);
    GetWorld()
        .GetSystem<Tweens>()
        .DelayedCall(
            UiConfig(GetWorld()).showScreenTime,
            [self]
            {
                // Panel and view are looked up again when the delay ends, since either may be gone
                // by then; switchInteractable is also read at that moment, not when the show
                // began.
                GUIPanel* panel = self.Get();
                CanvasGroup* viewGroup = panel ? panel->viewCG.Get() : nullptr;
                if (viewGroup && panel->switchInteractable)
                    viewGroup->Interactable = true;
            },
            true) // real time, whatever the time scale
        .SetTarget(*this);
    // Both fields change before the hook and the activation, because a GuiLevelLabel enabled with
    // the view records ShowCount at once. On a first show the count goes from 0 to 1 and the label
    // stores 1; a later state change finds 1 again and keeps the text.
    _hiding = false;
    ++_showCount;
    PreShowEvent.Invoke();
    view->SetActive(true);
    FadeIn();
}

void GUIPanel::FadeIn()
{
    CanvasGroup* group = viewCG.Get();
    if (!group)
        return;
    Ref<CanvasGroup> target(group);
    Ref<GUIPanel> self(this);
    GetWorld()
        .GetSystem<Tweens>()
        .To([target] { return target->Alpha; }, [target](float alpha) { target->Alpha = alpha; }, 1.0f,
            ShowTime())
        .SetTarget(*group)
        .SetUnscaled(kFadesOnRealTime)
        .OnComplete(
            [self]
            {
                if (GUIPanel* panel = self.Get())
                    panel->PanelVisible();
            });
}

// The flag is set before the hook, so PostShowEvent listeners already read the panel as visible.
void GUIPanel::PanelVisible()
{
    isPanelVisible = true;
    PostShowEvent.Invoke();
}

// Hidden means inactive and at alpha 0 together. With enabelAndDisableGO off the view stays active
// after a hide, so another call runs the whole hide again, hooks included.
void GUIPanel::HidePanel()
{
    CanvasGroup* group = viewCG.Get();
    GameObject* view = viewGO.Get();
    if (!group || !view || (!view->ActiveSelf() && group->Alpha == 0.0f))
        return;
    if (switchInteractable)
        group->Interactable = false;
    // Set before the hook, so PreHideEvent listeners already see IsHiding() as true;
    // PanelInvisible clears it again.
    _hiding = true;
    PreHideEvent.Invoke();
    if (guiPanelAnimType == GUIPanelAnimType::Pop)
        PopOut();
    else
        FadeOut();
}

// Uses no tween, so the whole hide, PostHideEvent included, is over before HidePanel returns.
void GUIPanel::PopOut()
{
    if (CanvasGroup* group = viewCG.Get())
        group->Alpha = 0.0f;
    if (enabelAndDisableGO)
        DeactivatePanelGO();
    else
        PanelInvisible();
}

void GUIPanel::FadeOut()
{
    CanvasGroup* group = viewCG.Get();
    if (!group)
        return;
    Ref<CanvasGroup> target(group);
    Ref<GUIPanel> self(this);
    const bool deactivate = enabelAndDisableGO; // which completion runs is fixed now
    GetWorld()
        .GetSystem<Tweens>()
        .To([target] { return target->Alpha; }, [target](float alpha) { target->Alpha = alpha; }, 0.0f,
            HideTime())
        .SetTarget(*group)
        .SetUnscaled(kFadesOnRealTime)
        .OnComplete(
            [self, deactivate]
            {
                GUIPanel* panel = self.Get();
                if (!panel)
                    return;
                if (deactivate)
                    panel->DeactivatePanelGO();
                else
                    panel->PanelInvisible();
            });
}

// The view is switched off first, so PostHideEvent listeners find it inactive.
void GUIPanel::DeactivatePanelGO()
{
    if (GameObject* view = viewGO.Get())
        view->SetActive(false);
    PanelInvisible();
}

// Every way of completing a hide ends here; both flags are settled before the hook, so a listener
// reads the final state.
void GUIPanel::PanelInvisible()
{
    _hiding = false;
    isPanelVisible = false;
    PostHideEvent.Invoke();
}

// ---- Visibility and interactable switches ----

void GUIPanel::ChangeVisibilty(bool setVisible)
{
    // As isPanelVisible is left alone, a visible panel faded to 0 here still counts as visible to
    // ClosePanelBut, and because its view stays active, HidePanel still runs in full.
    CanvasGroup* group = viewCG.Get();
    const GameObject* view = viewGO.Get();
    if (!group || !view || (!setVisible && !view->ActiveSelf()))
        return;
    Ref<CanvasGroup> target(group);
    GetWorld()
        .GetSystem<Tweens>()
        .To([target] { return target->Alpha; }, [target](float alpha) { target->Alpha = alpha; },
            setVisible ? 1.0f : 0.0f, UiConfig(GetWorld()).hidePopusTime)
        .SetTarget(*group)
        .SetUnscaled(kFadesOnRealTime);
}

void GUIPanel::ChangeInteractable(bool setInteractable)
{
    if (CanvasGroup* group = viewCG.Get())
        group->Interactable = setInteractable;
}

// Takes no argument so that it can serve as the delayed call below; it sets the flag whatever
// switchInteractable says.
void GUIPanel::ChangeInteractableToOn()
{
    ChangeInteractable(true);
}

void GUIPanel::ChangeInteractableOffForTime()
{
    ChangeInteractable(false);
    // The call goes by the name registered in Describe, so a rename has to change both strings.
    Invoke("ChangeInteractableToOn", kInteractableOffTime);
}

// With no current GUIManager the press is dropped silently.
void GUIPanel::ButtonOnClick()
{
    if (GUIManager* manager = GUIManager::instance(GetWorld()).Get())
        manager->ButtonOnClick();
}
} // namespace tether
