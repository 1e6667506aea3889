// Haptics: requests reach the log backend, or the backend that replaces it, and the latest are recorded.

#include "engine/platform/Haptics.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace tether
{
TEST(Haptics, LogBackendWritesADebugLinePerRequest)
{
    World world{1};
    world.GetLog().SetQuiet(true);
    // The log backend writes at debug level, so the minimum is set before the first Play. SetQuiet
    // does not keep lines out of Lines().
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
    // The replacement stands in for the log backend rather than running beside it, which is why
    // the log must stay empty below.
    haptics.SetBackend([&](HapticType type) { rumbled.push_back(type); });
    haptics.Play(HapticType::Success);
    EXPECT_EQ(rumbled, std::vector<HapticType>{HapticType::Success});
    EXPECT_TRUE(world.GetLog().Lines().empty());

    // A null backend brings the log backend back. Requests() spans the switch: it holds Success
    // from the replaced backend and Failure from the restored one.
    haptics.SetBackend(nullptr);
    haptics.Play(HapticType::Failure);
    EXPECT_EQ(rumbled.size(), 1u);
    EXPECT_EQ(world.GetLog().Lines(), std::vector<std::string>{"[debug] Haptic: Failure"});
    EXPECT_EQ(haptics.Requests(), (std::vector<HapticType>{HapticType::Success, HapticType::Failure}));
}

TEST(Haptics, LongRunKeepsTheLatestRequestsWithinTheBound)
{
    World world{1};
    world.GetLog().SetQuiet(true);
    Haptics& haptics = world.GetSystem<Haptics>();
    std::size_t rumbled = 0;
    haptics.SetBackend([&](HapticType) { ++rumbled; });

    // Three types in turn (a period that divides neither the bound nor its half), so the kept requests
    // show which part of the run they are.
    constexpr HapticType kTypes[] = {HapticType::LightImpact, HapticType::Success, HapticType::Failure};
    // Three times the bound, plus one more turn of the three types, so old requests have to be
    // dropped more than once during the run.
    constexpr std::size_t kPlayed = 3 * Haptics::kMaxKeptRequests + 3;
    for (std::size_t i = 0; i < kPlayed; ++i)
    {
        haptics.Play(kTypes[i % 3]);
        // Checked after each Play, because a check at the end alone would miss a list that grows
        // past the bound before it is trimmed.
        ASSERT_LE(haptics.Requests().size(), Haptics::kMaxKeptRequests);
    }
    // Dropping old requests touches only the record; the backend still gets each one.
    EXPECT_EQ(rumbled, kPlayed);
    const auto& kept = haptics.Requests();
    // Trimming may drop requests in batches, but at least half the bound must remain.
    ASSERT_GE(kept.size(), Haptics::kMaxKeptRequests / 2);
    // Position in the run of the oldest kept request. With a bound of 8, 27 are played; if 5 are
    // kept, the first is number 22, and 22 % 3 = 1 makes it Success.
    const std::size_t first = kPlayed - kept.size();
    for (std::size_t k = 0; k < kept.size(); ++k)
        ASSERT_EQ(kept[k], kTypes[(first + k) % 3]) << "kept request " << k;
}
} // namespace tether
