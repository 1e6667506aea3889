#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace tether
{
// ---- EventSystem ----

Button* EventSystem::PressedButton() const
{
    const UiEvents* events = GetWorld().FindSystem<UiEvents>();
    return events && events->Current() == this ? events->PressedButton() : nullptr;
}

void EventSystem::Awake()
{
    GetWorld().GetSystem<UiEvents>().Register(*this);
}

// ---- Hit test ----

namespace
{
// The first enabled button on the target or above it, up to its canvas; nullptr when that one cannot take
// presses now (a press on a disabled button is still the button's, not its parent's).
Button* HandlerOf(GameObject& target)
{
    for (GameObject* at = &target; at; at = at->ParentObject())
    {
        if (Button* button = at->GetComponent<Button>(); button && button->IsEnabled())
            return button->IsInteractable() ? button : nullptr;
        if (const Canvas* canvas = at->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
            break;
    }
    return nullptr;
}
} // namespace

UiHit RaycastUi(const World& world, const glm::vec2& screenPx)
{
    UiHit hit;
    hit.Target = TopRaycastTarget(world, screenPx);
    if (hit.Target)
        hit.Button = HandlerOf(*hit.Target);
    return hit;
}

Button* FindButton(const World& world, std::string_view objectName)
{
    for (Button* button : world.FindObjectsOfType<Button>())
        if (button->GetGameObject().GetName() == objectName)
            return button;
    return nullptr;
}

std::optional<glm::vec2> TapPoint(const Button& button)
{
    const std::optional<UiNode> node = FindUiNode(button.GetGameObject());
    if (!node)
        return std::nullopt;
    return node->Screen.Center();
}

// ---- UiEvents ----

UiEvents::UiEvents(World& world) : _world(world), _input(world.GetSystem<Input>())
{
    // Getting Input first creates it first, so its frame step runs before this one's.
}

void UiEvents::Register(EventSystem& eventSystem)
{
    std::erase_if(_eventSystems, [](const Ref<EventSystem>& ref) { return !ref; });
    _eventSystems.push_back(Ref<EventSystem>(eventSystem));
}

EventSystem* UiEvents::Current() const
{
    for (const Ref<EventSystem>& ref : _eventSystems)
        if (EventSystem* eventSystem = ref.Get(); eventSystem && !eventSystem->IsDestroyRequested() &&
                                                  eventSystem->GetGameObject().ActiveInHierarchy())
            return eventSystem;
    return nullptr;
}

Button* UiEvents::PressedButton() const
{
    return _pressed.Get();
}

bool UiEvents::IsRouting() const
{
    const EventSystem* eventSystem = Current();
    return eventSystem && eventSystem->IsEnabled();
}

bool UiEvents::IsClickable(const Button& button) const
{
    if (!IsRouting() || !button.IsInteractable())
        return false;
    const std::optional<UiNode> node = FindUiNode(button.GetGameObject());
    return node && RaycastUi(_world, node->Screen.Center()).Button == &button;
}

void UiEvents::SetPressed(Button* button)
{
    if (Button* previous = _pressed.Get())
        previous->_pressedLook = false;
    _pressed = button;
    if (button)
        button->_pressedLook = true;
}

void UiEvents::OnInput()
{
    // With no press starting, none held by a button and none taken by the interface, every branch below
    // ends the same way, whichever event system routes: nothing pressed, the pointer left to the game.
    if (!_captured && !_pressed.GetHandle() && !_input.RawPointerDown())
    {
        _input.SetPointerCaptured(false);
        return;
    }
    const EventSystem* current = Current();
    if (!current)
    {
        SetPressed(nullptr);
        if (_captured)
            _input.SetPointerCaptured(false);
        _captured = false;
        return;
    }
    const bool routing = current->IsEnabled(); // as IsRouting(), without a second search
    const glm::vec2 at = _input.PointerPosition();
    if (_input.RawPointerDown())
    {
        const UiHit hit = RaycastUi(_world, at);
        _captured = hit.Target != nullptr;
        SetPressed(routing ? hit.Button : nullptr);
    }
    else if (_input.RawPointer())
    {
        if (!routing)
            SetPressed(nullptr); // switched off during the press: the press no longer counts
        else if (Button* button = _pressed.Get())
            button->_pressedLook = RaycastUi(_world, at).Button == button;
    }
    else if (_input.RawPointerUp())
    {
        Button* button = _pressed.Get();
        SetPressed(nullptr);
        if (button && routing && RaycastUi(_world, at).Button == button)
            button->Click();
        // The capture lasts to the end of this frame, so the game sees no release either.
    }
    else
        _captured = false;
    _input.SetPointerCaptured(_captured);
}
} // namespace tether
