/*
 * Runs a normal and a small shake, each as a countdown beside a repeating invoke. Shake and
 * SmallShake set the countdown and start the invoke if needed; the invoke jolts the
 * CameraTransformManager through Step; Update runs the countdowns down and cancels the invoke when
 * one ends. A countdown of exactly 0 means that no shake of that kind is running.
 */
#include "game/camera/CameraShake.h"

#include "engine/core/InstanceSlot.h"
#include "engine/core/World.h"
#include "game/camera/CameraTransformManager.h"

namespace tether
{
void CameraShake::Describe(Fields<CameraShake>& fields)
{
    fields.Add("Amplitude", &CameraShake::Amplitude);
    fields.Add("Duration", &CameraShake::Duration);
    fields.Add("ShakeRate", &CameraShake::ShakeRate);
    fields.Add("SmallShakeAmplitude", &CameraShake::SmallShakeAmplitude);
    fields.Add("SmallShakeDuration", &CameraShake::SmallShakeDuration);
    fields.Add("SmallShakeShakeRate", &CameraShake::SmallShakeShakeRate);
    fields.Method("Shake", &CameraShake::Shake);
    fields.Method("SmallShake", &CameraShake::SmallShake);
    fields.Method("StartShake", &CameraShake::StartShake);
    fields.Method("StartSmallShake", &CameraShake::StartSmallShake);
    fields.Method("StopShake", &CameraShake::StopShake);
    fields.Method("StopSmallShake", &CameraShake::StopSmallShake);
    fields.Method("ResetPosition", &CameraShake::ResetPosition);
}

CameraShake* CameraShake::instance(World& world)
{
    return InstanceSlot<CameraShake>::Of(world).Get();
}

void CameraShake::Awake()
{
    RestUnlessShaking();
    Ref<CameraShake>& registered = InstanceSlot<CameraShake>::Of(GetWorld());
    // The first instance keeps the slot; a later one removes itself below.
    if (!registered)
    {
        registered = this;
        return;
    }
    if (registered.Get() != this)
        GetWorld().Destroy(*this); // the component only; its object stays
}

// Must follow each change of a countdown: Update is the only place that ends a shake, and it does
// not run while resting.
void CameraShake::RestUnlessShaking()
{
    SetResting(Pass::Update, !(_remainingShakeDuration > 0.0f || _remainingSmallShakeDuration > 0.0f));
}

void CameraShake::Start()
{
    // Until this is found, Step and ResetPosition do nothing, though countdowns still run.
    _transformManager = GetComponentInChildren<CameraTransformManager>();
}

void CameraShake::Shake()
{
    // The exact comparison works because Update writes 0 when a countdown ends. Any other value
    // means the invoke is already running, and a second one would double the jolts.
    if (_remainingShakeDuration == 0.0f)
        InvokeRepeating("StartShake", 0.0f, ShakeRate);
    _remainingShakeDuration = Duration; // a running shake is extended, not restarted
    RestUnlessShaking();
}

void CameraShake::SmallShake()
{
    // During a normal shake only the small countdown is set; no small jolts are started.
    if (_remainingSmallShakeDuration == 0.0f && _remainingShakeDuration == 0.0f)
        InvokeRepeating("StartSmallShake", 0.0f, SmallShakeShakeRate);
    _remainingSmallShakeDuration = SmallShakeDuration;
    RestUnlessShaking();
}

void CameraShake::StartShake()
{
    Step(Amplitude);
}

void CameraShake::StartSmallShake()
{
    Step(SmallShakeAmplitude);
}

void CameraShake::Step(float amplitude)
{
    CameraTransformManager* manager = _transformManager.Get();
    if (!manager)
        return;
    // Resetting before each jolt keeps the random offsets from adding up and carrying the camera
    // away.
    manager->ResetPosition();
    // The point lies within the unit sphere, so amplitude is the longest possible jolt.
    manager->ChangePositionBy(GetWorld().GetRandom().InsideUnitSphere() * amplitude);
}

void CameraShake::StopShake()
{
    // The name must match the one given to InvokeRepeating in Shake.
    CancelInvoke("StartShake");
}

void CameraShake::StopSmallShake()
{
    CancelInvoke("StartSmallShake");
    ResetPosition();
}

void CameraShake::ResetPosition()
{
    if (CameraTransformManager* manager = _transformManager.Get())
        manager->ResetPosition();
}

void CameraShake::Update()
{
    // Taken before the subtraction, so a shake is stopped only in the frame in which its countdown
    // runs out.
    const bool normalRan = _remainingShakeDuration > 0.0f;
    const bool smallRan = _remainingSmallShakeDuration > 0.0f;
    if (!normalRan && !smallRan)
        return; // no shake to run down (not reached while resting)
    const float dt = GetWorld().GetTime().DeltaTime;
    if (normalRan)
        _remainingShakeDuration -= dt;
    if (smallRan)
        _remainingSmallShakeDuration -= dt;
    if (normalRan && _remainingShakeDuration <= 0.0f)
    {
        StopShake();
        // Example: 0.010 left and a frame of 0.016 give -0.006. Left negative, it would fail the
        // test for 0 in Shake, and the next shake would start no invoke.
        _remainingShakeDuration = 0.0f;
    }
    if (smallRan && _remainingSmallShakeDuration <= 0.0f)
    {
        StopSmallShake();
        _remainingSmallShakeDuration = 0.0f;
    }
    // Once both countdowns are 0, this puts Update to rest until the next shake.
    RestUnlessShaking();
}
} // namespace tether
