/*
 * Compares the clock with the last pass: at 0.15 seconds after 2.0, 2.1 is refused, 2.2 passes.
 */
#include "game/core/OnceInSeconds.h"

namespace tether
{
bool OnceInSeconds::Check(const Time& clock)
{
    const float now = static_cast<float>(_scaledTime ? clock.ScaledTime : clock.UnscaledTime);
    if (_lastTimeAsked != 0.0f && now - _lastTimeAsked < _seconds)
        return false;
    _lastTimeAsked = now;
    return true;
}
} // namespace tether
