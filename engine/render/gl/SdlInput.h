#pragma once
// The pointer and back key from SDL events: mouse button 0 or the first finger down is the primary
// pointer; Escape and the Android back key (AC_BACK) are the back key. Positions are pixels of the game
// viewport, origin at its bottom left, clamped to it (a press on the letterbox bars lands on the edge).

#include "engine/input/Input.h"

#include <SDL.h>

namespace tether
{
// Where the game viewport sits in the window.
struct ViewportMapping
{
    glm::vec2 WindowPoints{1.0f};   // window size in SDL's event coordinates (points)
    glm::vec2 DrawablePixels{1.0f}; // the same window in pixels (larger on HiDPI)
    glm::vec2 ViewportOrigin{0.0f}; // bottom-left of the game viewport, drawable pixels from the bottom left
    glm::vec2 ViewportSize{1.0f};   // drawable pixels

    // A window point (top-left origin, y down) to viewport pixels (bottom-left origin, y up).
    glm::vec2 FromWindowPoint(glm::vec2 point) const;
    // A normalised window position (touch events: 0..1, top-left origin) to viewport pixels.
    glm::vec2 FromNormalised(glm::vec2 normalised) const;
};

class SdlPointerSource final : public InputSource
{
public:
    // Feeds one SDL event; returns true when the event was pointer or key input.
    bool HandleEvent(const SDL_Event& event, const ViewportMapping& mapping);
    PointerFrame Next(std::int64_t frame) override;

private:
    bool _held = false;
    bool _pressedSinceLast = false; // a press this frame, even if released again before the frame ran
    bool _backPressed = false;
    glm::vec2 _position{0.0f};
    bool _fingerActive = false;
    SDL_FingerID _finger = 0;
};
} // namespace tether
