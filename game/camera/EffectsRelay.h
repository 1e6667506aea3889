#pragma once
// Lets a level file bind its hooks to the screen effects: a hook's target must lie inside its own file,
// and EffectsManager lives in the main scene, so a level carries an EffectsRelay and binds to it.
//
//     "OnEnabled": [{"target": "", "component": "EffectsRelay", "method": "BigCameraShake"}]

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class EffectsRelay final : public Component
{
    TETHER_COMPONENT(EffectsRelay)

public:
    static void Describe(Fields<EffectsRelay>& fields);

    void FreezeFrame();    // EffectsManager.FreezeFrame
    void CameraShake();    // EffectsManager.CameraShake
    void BigCameraShake(); // EffectsManager.BigCameraShake
};
} // namespace tether
