// HapticsManager: each operation is one request of its kind, unconditionally.

#include "game/camera/HapticsManager.h"

#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

using namespace tether;

TEST(HapticsManager, EachMomentIsOneRequestOfItsKind)
{
    World world;
    world.GetLog().SetQuiet(true);
    std::vector<HapticType> played;
    world.GetSystem<Haptics>().SetBackend([&played](HapticType type) { played.push_back(type); });

    HapticsManager& haptics = HapticsManager::Instance(world);
    haptics.PlayImpactVibrations();
    haptics.PlayActionVibration();
    haptics.PlayWinVibration();
    haptics.PlayLoseVibration();
    haptics.PlayActionVibration(); // no rate limit
    const std::vector<HapticType> expected{HapticType::MediumImpact, HapticType::LightImpact,
                                           HapticType::Success, HapticType::Failure, HapticType::LightImpact};
    EXPECT_EQ(played, expected);

    // Scene bindings reach the two that no code calls.
    played.clear();
    ASSERT_TRUE(InvokeMethod(haptics, "PlayWinVibration"));
    ASSERT_TRUE(InvokeMethod(haptics, "PlayLoseVibration"));
    EXPECT_EQ(played, (std::vector<HapticType>{HapticType::Success, HapticType::Failure}));
}
