#pragma once
// Short bursts of screen feedback for scene bindings (buttons, animation events, object hooks): a freeze
// frame (game time stops for 0.04 s of real time) and impulse camera shakes. No game logic calls it.
// FreezeFrame and CameraShake share one limiter of 0.2 s of real time.
//
//     "OnShatter": [{"target": "/Main/Effects", "component": "EffectsManager", "method": "FreezeFrame"}]

#include "engine/vcam/ImpulseSource.h"
#include "game/core/OnceInSeconds.h"
#include "game/core/SingletonBehaviour.h"

#include <optional>

namespace tether
{
class EffectsManager final : public SingletonBehaviour<EffectsManager>
{
    TETHER_COMPONENT(EffectsManager)

public:
    static constexpr float kFreezeLimiterSeconds = 0.2f; // real time between two freezes
    static constexpr float kFreezeSeconds = 0.04f;       // real time a freeze lasts

    Ref<ImpulseSource> Shake;    // the normal camera-shake impulse
    Ref<ImpulseSource> BigShake; // the big camera-shake impulse

    static void Describe(Fields<EffectsManager>& fields);

    // If the limiter allows: the Shake impulse, then a freeze. Otherwise nothing.
    void FreezeFrame();
    // If the limiter allows: a freeze. The Shake impulse in every case.
    void CameraShake();
    void BigCameraShake();
    void DEBUG_Shake();
    void DEBUG_BigShake();

private:
    void Start() override;
    void OnDisable() override;
    Routine FreezeRoutine();
    void Fire(const Ref<ImpulseSource>& source, const char* what);

    OnceInSeconds _freezeFrameTime{kFreezeLimiterSeconds, false}; // real time
    std::optional<float> _frozenFrom; // the scale a running freeze found, to give back
};
} // namespace tether
