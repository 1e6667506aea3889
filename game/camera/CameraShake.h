#pragma once
// Shakes the camera by itself, without impulses: while a shake lasts, a repeating step puts the camera at
// a random offset around its rest pose through the CameraTransformManager on this object or below it.
// A normal shake and a small, shorter, finer one; countdowns and steps run on scaled time. For scene
// bindings only. The first CameraShake created is `instance`; a later one removes itself.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class CameraTransformManager;
class World;

class CameraShake final : public Component
{
    TETHER_COMPONENT(CameraShake)

public:
    float Amplitude = 0.025f;           // world units: farthest normal-shake offset
    float Duration = 0.5f;              // seconds of a normal shake
    float ShakeRate = 0.01f;            // seconds between normal-shake steps
    float SmallShakeAmplitude = 0.02f;  // world units
    float SmallShakeDuration = 0.2f;    // seconds
    float SmallShakeShakeRate = 0.005f; // seconds

    static void Describe(Fields<CameraShake>& fields);
    // The registered CameraShake of this World, or nullptr.
    static CameraShake* instance(World& world);

    void Shake();
    void SmallShake();
    void StartShake();      // one normal-shake step
    void StartSmallShake(); // one small-shake step
    void StopShake();       // the camera keeps the last offset
    void StopSmallShake();  // the camera goes back to rest
    void ResetPosition();

    float RemainingShakeDuration() const { return _remainingShakeDuration; }
    float RemainingSmallShakeDuration() const { return _remainingSmallShakeDuration; }

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void Step(float amplitude);
    // Update has nothing to do while no shake runs down: it rests until Shake or SmallShake starts one.
    void RestUnlessShaking();

    float _remainingShakeDuration = 0.0f;
    float _remainingSmallShakeDuration = 0.0f;
    Ref<CameraTransformManager> _transformManager;
};
} // namespace tether
