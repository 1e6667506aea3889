/*
 * Compares the scaled clock with one stored moment; Reset's -1 counts as passed, so pair Passed
 * with IsSet.
 */
#include "game/core/QVTime.h"

#include <limits>

namespace tether
{
bool QVTime::Passed(const Time& clock) const
{
    return static_cast<float>(clock.ScaledTime) >= _time;
}

float QVTime::TimeFromNow(const Time& clock) const
{
    if (_time <= 0.0f)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(clock.ScaledTime) - _time;
}
} // namespace tether
