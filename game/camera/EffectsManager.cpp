/*
 * Two effects meet here: Fire triggers an impulse source, and FreezeRoutine stops game time for a
 * moment. _frozenFrom ties the routine to OnDisable: it holds a value only while a freeze runs,
 * and whichever of the two ends the freeze restores the scale and empties it. The 0.2 s limiter
 * outlasts the 0.04 s freeze, which keeps a second freeze from recording the first one's 0.
 */
#include "game/camera/EffectsManager.h"

#include "engine/core/Routine.h"

namespace tether
{
void EffectsManager::Describe(Fields<EffectsManager>& fields)
{
    fields.Add("Shake", &EffectsManager::Shake);
    fields.Add("BigShake", &EffectsManager::BigShake);
    fields.Method("FreezeFrame", &EffectsManager::FreezeFrame);
    fields.Method("CameraShake", &EffectsManager::CameraShake);
    fields.Method("BigCameraShake", &EffectsManager::BigCameraShake);
    fields.Method("DEBUG_Shake", &EffectsManager::DEBUG_Shake);
    fields.Method("DEBUG_BigShake", &EffectsManager::DEBUG_BigShake);
}

void EffectsManager::Start()
{
    GetWorld().GetTime().TimeScale = 1.0f;
}

void EffectsManager::OnDisable()
{
    // A freeze ends with this object's routines; the game must not stay stopped because of it.
    if (_frozenFrom)
        GetWorld().GetTime().TimeScale = *_frozenFrom;
    _frozenFrom.reset();
}

void EffectsManager::FreezeFrame()
{
    if (!_freezeFrameTime.Check(GetWorld().GetTime()))
        return;
    Fire(Shake, "FreezeFrame");
    StartRoutine(FreezeRoutine());
}

void EffectsManager::CameraShake()
{
    if (_freezeFrameTime.Check(GetWorld().GetTime()))
        StartRoutine(FreezeRoutine());
    Fire(Shake, "CameraShake");
}

void EffectsManager::BigCameraShake()
{
    Fire(BigShake, "BigCameraShake");
}

void EffectsManager::DEBUG_Shake()
{
    Fire(Shake, "DEBUG_Shake");
}

void EffectsManager::DEBUG_BigShake()
{
    Fire(BigShake, "DEBUG_BigShake");
}

void EffectsManager::Fire(const Ref<ImpulseSource>& source, const char* what)
{
    GetWorld().GetLog().Debug("EffectsManager: {}", what);
    // With no source bound, the log line above is the only effect.
    if (ImpulseSource* impulse = source.Get())
        impulse->GenerateImpulse();
}

Routine EffectsManager::FreezeRoutine()
{
    // The scale found is restored, whatever was set meanwhile; the physics step is left as it is.
    Time& time = GetWorld().GetTime();
    // Saved before the scale is zeroed; the other way round, 0 would be restored and the game
    // would stay stopped.
    _frozenFrom = time.TimeScale;
    time.TimeScale = 0.0f;
    // The wait has to be in real time: scaled time stands still at 0 and would never reach its
    // end.
    co_await RealSeconds(kFreezeSeconds);
    GetWorld().GetTime().TimeScale = *_frozenFrom;
    _frozenFrom.reset();
}
} // namespace tether
