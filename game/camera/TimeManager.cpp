#include "game/camera/TimeManager.h"

#include "engine/tween/Tweens.h"

namespace tether
{
namespace
{
// A time scale of 0 keeps the default step (no step runs while game time stands still anyway).
void ApplyTimeScale(Time& time, float defaultFixedDeltaTime, float scale)
{
    time.TimeScale = scale;
    time.FixedDeltaTime = scale == 0.0f ? defaultFixedDeltaTime : defaultFixedDeltaTime * scale;
}
} // namespace

void TimeManager::Awake()
{
    // Read here too, so that a call before the first frame (an emergency instance) never sets a zero step.
    _defaultFixedDeltaTime = GetWorld().GetTime().FixedDeltaTime;
}

void TimeManager::Start()
{
    Time& time = GetWorld().GetTime();
    time.TimeScale = 1.0f;
    _defaultFixedDeltaTime = time.FixedDeltaTime;
}

void TimeManager::SetTimeScale(float target, float time)
{
    Tweens& tweens = GetWorld().GetSystem<Tweens>();
    tweens.Kill(kTweenId); // not completed: the scale keeps the last value the killed tween set
    Time& clock = GetWorld().GetTime();
    if (time == 0.0f)
    {
        ApplyTimeScale(clock, _defaultFixedDeltaTime, target);
        return;
    }
    // The World outlives its tweens; the tween needs nothing of this component but the default step.
    const float defaultFixedDeltaTime = _defaultFixedDeltaTime;
    tweens
        .To([&clock] { return clock.TimeScale; },
            [&clock, defaultFixedDeltaTime](float scale)
            { ApplyTimeScale(clock, defaultFixedDeltaTime, scale); },
            target, time)
        .SetId(kTweenId)
        .SetUnscaled();
}
} // namespace tether
