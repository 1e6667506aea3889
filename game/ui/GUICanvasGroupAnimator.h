#pragma once
// A stand-alone fader for any canvas group, bound from controls: OpenPanel activates the view and fades it
// in from 0 over showPopupTime, ClosePanel fades it out over hidePopusTime and then deactivates it. The
// fades take the interface's default update mode (real time, see UiConfig.h); independentTimer asks for
// real time whatever that default is.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class CanvasGroup;

class GUICanvasGroupAnimator final : public Component
{
    TETHER_COMPONENT(GUICanvasGroupAnimator)

public:
    Ref<CanvasGroup> viewCG; // engine-set; unset: the first active canvas group in this hierarchy
    Ref<GameObject> viewGO;  // the object that carries viewCG
    bool isPanelVisible = false;

    static void Describe(Fields<GUICanvasGroupAnimator>& fields);

    void OpenPanel(bool independentTimer);
    void ClosePanel();

private:
    void Awake() override;
    void PanelVisible();
    void PanelInvisible();
};
} // namespace tether
