/*
 * Each method looks up this World's EffectsManager when called and passes the call on, so relayed
 * and direct calls share the same limiter.
 */
#include "game/camera/EffectsRelay.h"

#include "game/camera/EffectsManager.h"

namespace tether
{
void EffectsRelay::Describe(Fields<EffectsRelay>& fields)
{
    fields.Method("FreezeFrame", &EffectsRelay::FreezeFrame);
    fields.Method("CameraShake", &EffectsRelay::CameraShake);
    fields.Method("BigCameraShake", &EffectsRelay::BigCameraShake);
}

void EffectsRelay::FreezeFrame()
{
    EffectsManager::Instance(GetWorld()).FreezeFrame();
}

void EffectsRelay::CameraShake()
{
    EffectsManager::Instance(GetWorld()).CameraShake();
}

void EffectsRelay::BigCameraShake()
{
    EffectsManager::Instance(GetWorld()).BigCameraShake();
}
} // namespace tether
