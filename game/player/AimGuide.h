#pragma once
// The aim guide: while a ball is held, a short dotted arc of the first part of the flight that releasing it
// now would give, fading with distance along the arc. The throw comes from LaunchRules::PlanLaunch, the
// rule the rig throws by; the flight is stepped as the physics steps a free ball (gravity, then drag, then
// the move), without the spring, fans or walls, so it shows the start of the flight, not its end.
//
// It only reads: it moves no body and changes nothing in the simulation. It is a player setting, on by
// default, kept in the preferences file under kPreferenceKey (1 on, 0 off). Drawn as an overlay (only a
// window draws); headless runs compute nothing for it.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string_view>
#include <vector>

namespace tether
{
class Canvas2D;
class InputManager;
class World;

class AimGuide final : public Component
{
    TETHER_COMPONENT(AimGuide)

public:
    static constexpr std::string_view kPreferenceKey = "aimGuide";

    float Seconds = 0.5f;  // how much of the flight the arc covers
    int Dots = 12;         // dots along it, evenly spaced in time
    float DotSize = 22.0f; // diameter of the first dot, in canvas pixels of a 1920-pixel-tall screen
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 0.9f};
    int OverlayOrder = -100; // under the interface

    static void Describe(Fields<AimGuide>& fields);

    // The setting (the preferences file; on when never set).
    static bool IsOn(World& world);
    static void SetOn(World& world, bool on);

    // Where the held ball of `rig` would be after each of `steps` physics steps of `fixedDeltaTime` if
    // released now; empty while no ball is held or the release would throw nothing.
    static std::vector<glm::vec3> PredictFlight(const InputManager& rig, int steps, float fixedDeltaTime);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Draw(Canvas2D& canvas);

    int _overlay = 0;
};
} // namespace tether
