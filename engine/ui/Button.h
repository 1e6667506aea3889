#pragma once
// A control that calls its scene-bound OnClick hook when the pointer goes down on it and comes up again
// over it. The event system decides which button takes a press (EventSystem.h); the button keeps its
// look: its target image's colour is multiplied by NormalColor, PressedColor while the press is held
// over it, or DisabledColor while its own Interactable flag is off.
//
// A button takes presses only while it is Interactable and every canvas group above it is interactable.
// A panel's group switches off during its fades, which does not change the look.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec4.hpp>

namespace tether
{
class Image;

class Button final : public Component
{
    TETHER_COMPONENT(Button)

public:
    bool Interactable = true;
    EventHook OnClick;        // bound in the scene: {target path, component, method}
    Ref<Image> TargetGraphic; // tinted by the state; unset: the Image on this object
    glm::vec4 NormalColor{1.0f};
    glm::vec4 PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 DisabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    static void Describe(Fields<Button>& fields);

    void SetInteractable(bool interactable) { Interactable = interactable; }
    // Interactable, and so is every canvas group above it, and it is active.
    bool IsInteractable() const;
    // Calls OnClick now (the event system calls it for a tap).
    void Click();

    Image* Graphic() const;
    // The colour the target image is multiplied by in this state.
    glm::vec4 Tint() const;
    bool IsPressedLook() const { return _pressedLook; }

private:
    friend class UiEvents;
    bool _pressedLook = false; // a press on it is held over it
};
} // namespace tether
