/*
 * Each method asks this World's Haptics system for one fixed haptic type and returns; no state is
 * kept and the order of calls does not matter. Describe lists the methods by name so that scene
 * bindings can reach them as well as code.
 */
#include "game/camera/HapticsManager.h"

#include "engine/platform/Haptics.h"

namespace tether
{
void HapticsManager::Describe(Fields<HapticsManager>& fields)
{
    fields.Method("PlayImpactVibrations", &HapticsManager::PlayImpactVibrations);
    fields.Method("PlayActionVibration", &HapticsManager::PlayActionVibration);
    fields.Method("PlayWinVibration", &HapticsManager::PlayWinVibration);
    fields.Method("PlayLoseVibration", &HapticsManager::PlayLoseVibration);
}

void HapticsManager::PlayImpactVibrations()
{
    GetWorld().GetSystem<Haptics>().Play(HapticType::MediumImpact);
}
void HapticsManager::PlayActionVibration()
{
    GetWorld().GetSystem<Haptics>().Play(HapticType::LightImpact);
}
void HapticsManager::PlayWinVibration()
{
    GetWorld().GetSystem<Haptics>().Play(HapticType::Success);
}
void HapticsManager::PlayLoseVibration()
{
    GetWorld().GetSystem<Haptics>().Play(HapticType::Failure);
}
} // namespace tether
