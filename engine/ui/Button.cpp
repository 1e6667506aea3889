/*
 * Answers whether a button can take a press and which colour its image gets, from its own flags
 * and the state of its node in the UI tree.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"

namespace tether
{
void Button::Describe(Fields<Button>& fields)
{
    fields.Add("Interactable", &Button::Interactable);
    fields.Add("OnClick", &Button::OnClick);
    fields.Add("TargetGraphic", &Button::TargetGraphic);
    fields.Add("NormalColor", &Button::NormalColor);
    fields.Add("PressedColor", &Button::PressedColor);
    fields.Add("DisabledColor", &Button::DisabledColor);
    fields.Method("SetInteractable", &Button::SetInteractable);
}

bool Button::IsInteractable() const
{
    if (!Interactable || !IsActiveAndEnabled())
        return false;
    // The node carries the canvas groups' state; a button without a node counts as not
    // interactable.
    const std::optional<UiNode> node = FindUiNode(GetGameObject());
    return node && node->Interactable;
}

void Button::Click()
{
    OnClick.Invoke();
}

Image* Button::Graphic() const
{
    if (Image* image = TargetGraphic.Get())
        return image;
    return GetComponent<Image>();
}

glm::vec4 Button::Tint() const
{
    // Tests just the button's own flag, so a group that is switched off blocks presses without
    // greying the button.
    if (!Interactable)
        return DisabledColor;
    return _pressedLook ? PressedColor : NormalColor;
}
} // namespace tether
