#pragma once
// The one place where game logic changes the speed of play. The physics step is kept proportional to the
// time scale, so physics steps at the same real-time rate in slow motion, each step covering a shorter
// stretch of game time. A change is immediate or a tween on real time, found by its id "TimeTweener";
// every call first kills the running one.
//
//     TimeManager::Instance(world).SetTimeScale(0.2f, 0.0f); // slow motion now
//     TimeManager::Instance(world).SetTimeScale(1.0f, 0.3f); // back to normal over 0.3 real seconds

#include "game/core/SingletonBehaviour.h"

namespace tether
{
class TimeManager final : public SingletonBehaviour<TimeManager>
{
    TETHER_COMPONENT(TimeManager)

public:
    static constexpr const char* kTweenId = "TimeTweener";

    // target: the time scale to reach (1 = normal speed); time: real seconds, exactly 0 = at once.
    void SetTimeScale(float target, float time);

    float DefaultFixedDeltaTime() const { return _defaultFixedDeltaTime; }

private:
    void Awake() override;
    void Start() override;

    // Seconds: the physics step at time scale 1, read on the first frame.
    float _defaultFixedDeltaTime = 0.0f;
};
} // namespace tether
