#pragma once
// The clocks of one World. Scaled time is game time (slowed by TimeScale); unscaled time is real time.
// All values are seconds.

#include <cstdint>

namespace tether
{
struct Time
{
    double ScaledTime = 0.0;        // game time since the World began
    double UnscaledTime = 0.0;      // real time since the World began
    double FixedTime = 0.0;         // game time at the start of the current/last physics step
    float DeltaTime = 0.0f;         // game time of this frame: min(real dt, MaximumDeltaTime) * TimeScale
    float UnscaledDeltaTime = 0.0f; // real time of this frame
    float FixedDeltaTime = 0.02f;   // game time of one physics step
    float TimeScale = 1.0f;         // 0 freezes game time; physics steps per real second stay constant
                                    // only if FixedDeltaTime is scaled with it (TimeManager does)
    float MaximumDeltaTime = 1.0f / 3.0f;
    int TargetFrameRate = -1; // frames per second a windowed run caps at; -1: display rate
    int MaxPhysicsStepsPerFrame = 8;
    std::int64_t FrameCount = 0; // frames begun so far; the first frame is 1
    bool InFixedStep = false;    // true while FixedUpdate and the physics step run
};
} // namespace tether
