// Haptics: requests reach the log backend, or the backend that replaces it, and are recorded.

#include "engine/platform/Haptics.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace tether
{
TEST(Haptics, LogBackendWritesADebugLinePerRequest)
{
    World world{1};
    world.GetLog().SetQuiet(true);
    world.GetLog().SetMinLevel(LogLevel::Debug);
    Haptics& haptics = world.GetSystem<Haptics>();
    haptics.Play(HapticType::LightImpact);
    haptics.Play(HapticType::MediumImpact);
    haptics.Play(HapticType::Success);
    haptics.Play(HapticType::Failure);
    EXPECT_EQ(world.GetLog().Lines(),
              (std::vector<std::string>{"[debug] Haptic: LightImpact", "[debug] Haptic: MediumImpact",
                                        "[debug] Haptic: Success", "[debug] Haptic: Failure"}));
    EXPECT_EQ(haptics.Requests(), (std::vector<HapticType>{HapticType::LightImpact, HapticType::MediumImpact,
                                                           HapticType::Success, HapticType::Failure}));
}

TEST(Haptics, ReplacedBackendGetsRequestsUntilRestored)
{
    World world{1};
    world.GetLog().SetQuiet(true);
    world.GetLog().SetMinLevel(LogLevel::Debug);
    Haptics& haptics = world.GetSystem<Haptics>();
    std::vector<HapticType> rumbled;
    haptics.SetBackend([&](HapticType type) { rumbled.push_back(type); });
    haptics.Play(HapticType::Success);
    EXPECT_EQ(rumbled, std::vector<HapticType>{HapticType::Success});
    EXPECT_TRUE(world.GetLog().Lines().empty());

    haptics.SetBackend(nullptr);
    haptics.Play(HapticType::Failure);
    EXPECT_EQ(rumbled.size(), 1u);
    EXPECT_EQ(world.GetLog().Lines(), std::vector<std::string>{"[debug] Haptic: Failure"});
    EXPECT_EQ(haptics.Requests(), (std::vector<HapticType>{HapticType::Success, HapticType::Failure}));
}
} // namespace tether
