#pragma once
// Routes the primary pointer to the user interface.
//
// Each frame, right after the Input system has latched the pointer (frame step 3), the UiEvents system
// hit-tests a press against every root canvas: the topmost raycast target under the pointer (an Image,
// or a Text that asks for it, under canvas groups that all block raycasts) takes the press. Then:
//   - the press is hidden from the game (Input::SetPointerCaptured) from the press to the end of the
//     release frame, so a tap on a button never grabs a ball, while a press that lands on no target
//     reaches the game untouched;
//   - the button on the target or above it (the first one up the parents) is the pressed button, if it
//     is interactable; releasing the pointer over it again calls its OnClick.
//
// The routing is done for the first EventSystem component of the world whose object is active. While
// that component is disabled (GUIEventSystemLock does so for a moment after a tap) no button takes a
// press or a click, but presses on the interface are still kept from the game. Without any active
// EventSystem the interface takes no pointer at all.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace tether
{
class Button;
class GameObject;
class Input;
class World;

class EventSystem final : public Component
{
    TETHER_COMPONENT(EventSystem)

public:
    // The button the held press went down on, if any.
    Button* PressedButton() const;

private:
    void Awake() override;
};

// What a screen point lands on.
struct UiHit
{
    GameObject* Target = nullptr;     // the topmost raycast target under the point; nullptr: the game's
    tether::Button* Button = nullptr; // the interactable button that would take a press there, if any
};

// Hit-tests a point (screen pixels, bottom-left origin) against the world's root canvases.
UiHit RaycastUi(const World& world, const glm::vec2& screenPx);

// The first active button whose object has this name, or nullptr (the autoplay bot and tests find the
// controls they press this way).
Button* FindButton(const World& world, std::string_view objectName);
// The centre of a button's screen rectangle (pixels), where a tap presses it; nullopt when it is not laid
// out (inactive, or not under a canvas).
std::optional<glm::vec2> TapPoint(const Button& button);

class UiEvents final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::UiEvents;
    explicit UiEvents(World& world);

    // The event system that routes the pointer: the first registered one whose object is active.
    EventSystem* Current() const;
    // Whether buttons take presses now: an event system routes and is enabled.
    bool IsRouting() const;
    Button* PressedButton() const;
    // A tap at the button's centre would click it now: routing is on, the button is interactable and it
    // is the one a press at its centre lands on.
    bool IsClickable(const Button& button) const;

    void Register(EventSystem& eventSystem);
    void OnInput() override;

private:
    void SetPressed(Button* button);

    World& _world;
    Input& _input;
    std::vector<Ref<EventSystem>> _eventSystems; // in registration order
    Ref<Button> _pressed;
    bool _captured = false; // the press now held (or released this frame) was taken by the interface
};
} // namespace tether
