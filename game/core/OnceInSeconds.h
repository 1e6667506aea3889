#pragma once
// A rate limiter: Check() lets an action through at most once per interval, on scaled or real time.
// The first call always passes; a refused call does not restart the interval.
//
//     OnceInSeconds _nudge{0.15f};
//     if (_nudge.Check(world.GetTime())) Nudge();

#include "engine/core/Time.h"

namespace tether
{
class OnceInSeconds
{
public:
    explicit OnceInSeconds(float seconds) : OnceInSeconds(seconds, true) {}
    OnceInSeconds(float seconds, bool scaledTime) : _seconds(seconds), _scaledTime(scaledTime) {}

    bool Check(const Time& clock);

private:
    float _seconds;              // minimum interval between two passes
    float _lastTimeAsked = 0.0f; // clock at the last pass; 0: nothing has passed yet (a pass at 0 too)
    bool _scaledTime;            // scaled game time, or real time
};
} // namespace tether
