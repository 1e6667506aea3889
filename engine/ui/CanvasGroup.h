#pragma once
// Fades and locks a whole branch of the user interface at once. Groups nest: everything under this object
// is drawn with the product of the alphas of every group above it; its buttons take presses only while
// every group above them is Interactable; its images catch the pointer only while every group above them
// BlocksRaycasts (off: presses pass through to what lies below, or to the game). Alpha does not change
// what catches the pointer: a transparent branch still takes touches.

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
