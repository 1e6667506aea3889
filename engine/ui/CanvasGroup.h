#pragma once
// Fades and locks a whole branch of the user interface at once: everything under this object is drawn
// with Alpha times its own alpha, and takes no pointer while Interactable or BlocksRaycasts is off.
// Data only for now; the panel drawing and the UI event system read it.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class CanvasGroup final : public Component
{
    TETHER_COMPONENT(CanvasGroup)

public:
    float Alpha = 1.0f;         // 0 invisible .. 1 opaque
    bool Interactable = true;   // controls under it react to the pointer
    bool BlocksRaycasts = true; // the branch catches the pointer at all (off: presses pass through)

    static void Describe(Fields<CanvasGroup>& fields);

    float GetAlpha() const { return Alpha; }
    void SetAlpha(float alpha) { Alpha = alpha; }
};
} // namespace tether
