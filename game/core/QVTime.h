#pragma once
// A moment on the scaled game clock that can be set, tested and cleared. A value type: embed it in its
// owner. It keeps no clock of its own; the queries read the World's clock they are given.
//
//     _slowMoEnd.Set(time.ScaledTime + 0.5f);
//     if (_slowMoEnd.IsSet() && _slowMoEnd.Passed(time)) ...

#include "engine/core/Time.h"

namespace tether
{
class QVTime
{
public:
    // time: an absolute scaled-clock value in seconds, usually now plus a duration.
    void Set(float time) { _time = time; }
    // True once the scaled clock is at or past the moment (a fresh, unset timer passes from clock 0 on).
    bool Passed(const Time& clock) const;
    // Scaled clock minus the moment (negative before it); negative infinity when not set.
    float TimeFromNow(const Time& clock) const;
    bool IsSet() const { return _time > 0.0f; }
    void Reset() { _time = -1.0f; }
    explicit operator float() const { return _time; }

private:
    float _time = 0.0f; // seconds of scaled time; 0 or less: not set
};
} // namespace tether
