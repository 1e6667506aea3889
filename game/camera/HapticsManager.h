#pragma once
// Four game moments mapped onto the platform's haptic requests, with no condition and no rate limit.

#include "game/core/SingletonBehaviour.h"

namespace tether
{
class HapticsManager final : public SingletonBehaviour<HapticsManager>
{
    TETHER_COMPONENT(HapticsManager)

public:
    static void Describe(Fields<HapticsManager>& fields);

    void PlayImpactVibrations(); // medium impact: a block destroyed
    void PlayActionVibration();  // light impact: a launch, a ball sticking
    void PlayWinVibration();     // success: for scene bindings
    void PlayLoseVibration();    // failure: for scene bindings
};
} // namespace tether
