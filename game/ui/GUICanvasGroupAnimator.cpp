/*
 * Fades a canvas group by tweening its Alpha, and switches the object that carries it on before a
 * fade in and off after a fade out. Awake settles which group and object are used, and both
 * operations do nothing without them. isPanelVisible changes only in the completion callbacks, so
 * it still holds the old value while a fade runs.
 */
#include "game/ui/GUICanvasGroupAnimator.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UiConfig.h"

namespace tether
{
void GUICanvasGroupAnimator::Describe(Fields<GUICanvasGroupAnimator>& fields)
{
    fields.Add("viewCG", &GUICanvasGroupAnimator::viewCG);
    fields.Method("OpenPanel", &GUICanvasGroupAnimator::OpenPanel);
    fields.Method("ClosePanel", &GUICanvasGroupAnimator::ClosePanel);
}

void GUICanvasGroupAnimator::Awake()
{
    if (!viewCG)
        viewCG = GetComponentInChildren<CanvasGroup>();
    // The view is always the group's own object, so the alpha that fades and the object that is
    // switched belong together.
    if (CanvasGroup* group = viewCG.Get())
        viewGO = &group->GetGameObject();
}

void GUICanvasGroupAnimator::OpenPanel(bool independentTimer)
{
    CanvasGroup* group = viewCG.Get();
    GameObject* view = viewGO.Get();
    // Only a fully open view is left alone; one at alpha 0.4 starts again from 0.
    if (!group || !view || (view->ActiveSelf() && group->Alpha == 1.0f))
        return;
    // Zeroed before activation, so the view does not appear at its old alpha ahead of the fade.
    group->Alpha = 0.0f;
    view->SetActive(true);
    Ref<CanvasGroup> target(group);
    Ref<GUICanvasGroupAnimator> self(this);
    GetWorld()
        .GetSystem<Tweens>()
        .To([target] { return target->Alpha; }, [target](float alpha) { target->Alpha = alpha; }, 1.0f,
            UiConfig(GetWorld()).showPopupTime)
        .SetTarget(*group)
        .SetUnscaled(kFadesOnRealTime || independentTimer)
        .OnComplete(
            [self]
            {
                // The animator may be gone when the fade ends, so the callback goes through a Ref
                // and checks it.
                if (GUICanvasGroupAnimator* animator = self.Get())
                    animator->PanelVisible();
            });
}

void GUICanvasGroupAnimator::ClosePanel()
{
    CanvasGroup* group = viewCG.Get();
    const GameObject* view = viewGO.Get();
    if (!group || !view || (!view->ActiveSelf() && group->Alpha == 0.0f))
        return;
    Ref<CanvasGroup> target(group);
    Ref<GUICanvasGroupAnimator> self(this);
    GetWorld()
        .GetSystem<Tweens>()
        .To([target] { return target->Alpha; }, [target](float alpha) { target->Alpha = alpha; }, 0.0f,
            UiConfig(GetWorld()).hidePopusTime)
        .SetTarget(*group)
        .SetUnscaled(kFadesOnRealTime)
        .OnComplete(
            [self]
            {
                if (GUICanvasGroupAnimator* animator = self.Get())
                    animator->PanelInvisible();
            });
}

void GUICanvasGroupAnimator::PanelVisible()
{
    isPanelVisible = true;
}

void GUICanvasGroupAnimator::PanelInvisible()
{
    isPanelVisible = false;
    // Deactivation waits for the completed fade; done at the start, it would hide the view at
    // once.
    if (GameObject* view = viewGO.Get())
        view->SetActive(false);
}
} // namespace tether
