/*
 * Turns SDL events into one pointer position and a few flags, which Next hands out frame by frame.
 * HandleEvent only stores state, after ViewportMapping has converted the position. Between two
 * calls of Next, a later move overwrites an earlier one, while a press and the back key are
 * latched.
 */
#include "engine/render/gl/SdlInput.h"

#include <glm/common.hpp>

namespace tether
{
glm::vec2 ViewportMapping::FromWindowPoint(glm::vec2 point) const
{
    // The ratio takes points to pixels, its divisor held at 1 or more. In an 800x600 window with
    // twice the pixels and a viewport origin of (0, 150), point (400, 100) becomes pixel (800,
    // 200), then 1200 - 200 - 150 = 850 up.
    const glm::vec2 pixel = point * (DrawablePixels / glm::max(WindowPoints, glm::vec2(1.0f)));
    return glm::clamp(glm::vec2(pixel.x, DrawablePixels.y - pixel.y) - ViewportOrigin, glm::vec2(0.0f),
                      ViewportSize);
}

glm::vec2 ViewportMapping::FromNormalised(glm::vec2 normalised) const
{
    const glm::vec2 pixel(normalised.x * DrawablePixels.x, (1.0f - normalised.y) * DrawablePixels.y);
    return glm::clamp(pixel - ViewportOrigin, glm::vec2(0.0f), ViewportSize);
}

bool SdlPointerSource::HandleEvent(const SDL_Event& event, const ViewportMapping& mapping)
{
    switch (event.type)
    {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can report a touch as a mouse event too; skipping those keeps one tap from
            // counting twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            _position = mapping.FromWindowPoint(glm::vec2(event.button.x, event.button.y));
            _held = event.type == SDL_MOUSEBUTTONDOWN;
            _pressedSinceLast |= _held;
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            _position = mapping.FromWindowPoint(glm::vec2(event.motion.x, event.motion.y));
            return true;
        case SDL_FINGERDOWN:
            if (_fingerActive)
                return false; // a second finger is not the primary pointer
            _fingerActive = true;
            _finger = event.tfinger.fingerId;
            _position = mapping.FromNormalised(glm::vec2(event.tfinger.x, event.tfinger.y));
            _held = true;
            _pressedSinceLast = true;
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // Other fingers are ignored until the tracked one lifts, so the position cannot jump
            // between them.
            if (!_fingerActive || event.tfinger.fingerId != _finger)
                return false;
            _position = mapping.FromNormalised(glm::vec2(event.tfinger.x, event.tfinger.y));
            if (event.type == SDL_FINGERUP)
            {
                _fingerActive = false;
                _held = false;
            }
            return true;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
            {
                _backPressed = true;
                return true;
            }
            return false;
        default:
            return false;
    }
}

PointerFrame SdlPointerSource::Next(std::int64_t)
{
    PointerFrame frame;
    // A tap that went down and up between two frames still shows as held for one frame, so the game
    // sees its press (and the release on the next frame).
    frame.Down = _held || _pressedSinceLast;
    frame.Position = _position;
    frame.BackPressed = _backPressed;
    // The latches clear once read, so one back press shows in a single frame; _held stays until a
    // release.
    _pressedSinceLast = false;
    _backPressed = false;
    return frame;
}
} // namespace tether
