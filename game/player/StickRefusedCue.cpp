#include "game/player/StickRefusedCue.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Renderer.h"
#include "game/core/GameManager.h"
#include "game/player/InputManager.h"

#include <algorithm>

namespace tether
{
void StickRefusedCue::Describe(Fields<StickRefusedCue>& fields)
{
    fields.Add("Duration", &StickRefusedCue::Duration);
    fields.Add("StartSize", &StickRefusedCue::StartSize);
    fields.Add("EndSize", &StickRefusedCue::EndSize);
    fields.Add("Width", &StickRefusedCue::Width);
    fields.Add("Color", &StickRefusedCue::Color);
    fields.Add("OverlayOrder", &StickRefusedCue::OverlayOrder);
}

bool StickRefusedCue::IsShowing() const
{
    return _shownAt >= 0.0 && GetWorld().GetTime().UnscaledTime - _shownAt < Duration;
}

void StickRefusedCue::OnEnable()
{
    _overlay =
        GetWorld().GetSystem<Renderer>().AddOverlay([this](Canvas2D& canvas) { Draw(canvas); }, OverlayOrder);
    InputManager::WakeOnMotion(*this, Pass::LateUpdate);
    SetResting(Pass::LateUpdate, false);
}

void StickRefusedCue::OnDisable()
{
    if (_overlay)
        GetWorld().GetSystem<Renderer>().RemoveOverlay(_overlay);
    _overlay = 0;
}

void StickRefusedCue::LateUpdate()
{
    World& world = GetWorld();
    const InputManager* rig = InputManager::instance(world).Get();
    const bool flew = _flewBeforeUpdates;
    // Only the rig's own update starts or ends a flight (a new rig starts idle), so the flight as this
    // frame ends is the flight before the next frame's updates.
    _flewBeforeUpdates = rig && !rig->IsIdle();
    // With no flight there is nothing to watch until one starts, and a start wakes this.
    if (!_flewBeforeUpdates)
        SetResting(Pass::LateUpdate, true);
    if (!flew || !_flewBeforeUpdates || !world.GetSystem<Input>().GetPointerDown())
        return;
    // The rig takes no input in these states, so the press was no stick-now command.
    const GameState state = GameManager::Instance(world).GetGameState();
    if (state == GameState::GameOverWin || state == GameState::Menu)
        return;
    ++_refused;
    _shownAt = world.GetTime().UnscaledTime;
    if (const Rigidbody* ball = rig->SelectedRigidbody())
        _ballAtTap = ball->Position();
}

void StickRefusedCue::Draw(Canvas2D& canvas)
{
    World& world = GetWorld();
    const Camera* camera = Camera::Main(world);
    if (!camera || !IsShowing())
        return;
    glm::vec3 at = _ballAtTap;
    if (const InputManager* rig = InputManager::instance(world).Get())
        if (const Rigidbody* ball = rig->SelectedRigidbody())
            at = ball->Position();
    const glm::vec3 screen = camera->WorldToScreenPoint(at);
    if (screen.z <= 0.0f)
        return;
    const float t =
        std::clamp(static_cast<float>((world.GetTime().UnscaledTime - _shownAt) / Duration), 0.0f, 1.0f);
    const float scale = canvas.Size().y / 1920.0f;
    const float size = (StartSize + (EndSize - StartSize) * t) * scale;
    RectStyle style;
    style.Color = glm::vec4(0.0f);
    style.CornerRadius = size * 0.5f;
    style.BorderWidth = Width * scale;
    style.BorderColor = Color;
    style.BorderColor.a *= 1.0f - t;
    canvas.DrawRect(Rect2D{glm::vec2(screen) - glm::vec2(size * 0.5f), glm::vec2(size)}, style);
}
} // namespace tether
