#pragma once
// The refused-stick cue: a tap during flight that sticks no ball (a wall of the wrong colour, a non-sticky
// wall, no wall behind the ball) shows a short ring that widens and fades on the flying ball, so that the
// player sees the tap arrived and was refused. It changes no rule and asks for no haptic.
//
// It watches the current rig from outside, once a frame after every update: a flight before the rig's
// update (as the last frame ended), a press this frame, and the flight still on means the press was a
// refused stick-now command. It only reads the scene; the ring is drawn as an overlay (only a window
// draws). Between flights its late update rests; the start of a flight wakes it (InputManager::WakeOnMotion).

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tether
{
class Canvas2D;

class StickRefusedCue final : public Component
{
    TETHER_COMPONENT(StickRefusedCue)

public:
    float Duration = 0.35f;  // seconds of real time the ring shows
    float StartSize = 70.0f; // ring diameter at the start and the end, in canvas pixels of a 1920-pixel-tall
    float EndSize = 170.0f;  // screen
    float Width = 9.0f;
    glm::vec4 Color{1.0f, 0.32f, 0.3f, 0.95f};
    int OverlayOrder = -90; // over the aim guide, under the interface

    static void Describe(Fields<StickRefusedCue>& fields);

    // How many refused sticks have been seen, and whether a ring shows now.
    int RefusedCount() const { return _refused; }
    bool IsShowing() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Draw(Canvas2D& canvas);

    int _overlay = 0;
    bool _flewBeforeUpdates = false; // the rig flew as the last frame ended
    int _refused = 0;
    double _shownAt = -1.0;     // unscaled time the ring began; negative: none
    glm::vec3 _ballAtTap{0.0f}; // where the ring stays if the ball is gone
};
} // namespace tether
