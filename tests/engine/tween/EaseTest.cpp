/*
 * Checks EvaluateEase in two ways. A table of single points pins each listed curve to a value
 * worked out by hand, including times outside 0 to 1. A sweep over the whole Ease enumeration then
 * checks what the curves share: exact end values and no jumps between. The table catches a wrong
 * formula, the sweep a badly joined or forgotten one.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

using namespace tether;

// One row of the table. The name becomes the end of the test's name, so it must be unique and hold
// only characters GoogleTest accepts there.
struct EaseCase
{
    const char* name;
    Ease ease;
    float t;
    float expected;
};

using EaseTable = ::testing::TestWithParam<EaseCase>;

TEST_P(EaseTable, MatchesClosedFormValue)
{
    EXPECT_NEAR(EvaluateEase(GetParam().ease, GetParam().t), GetParam().expected, 1e-6f);
}

// Rows without a note follow the same pattern: InOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875,
// OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, and InBounce mirrors OutBounce, 1 - 0.765625 = 0.234375.
// The last two rows use curves that leave the 0 to 1 range, so a missing clamp on time would show.
INSTANTIATE_TEST_SUITE_P(
    Ease, EaseTable,
    ::testing::Values(EaseCase{"LinearQuarter", Ease::Linear, 0.25f, 0.25f},
                      EaseCase{"InSineHalfway", Ease::InSine, 0.5f, 0.29289322f},   // 1 - cos(pi/4)
                      EaseCase{"OutSineHalfway", Ease::OutSine, 0.5f, 0.70710678f}, // sin(pi/4)
                      EaseCase{"InOutSineQuarter", Ease::InOutSine, 0.25f,
                               0.14644661f}, // (1 - cos(pi/4)) / 2
                      EaseCase{"InQuadHalfway", Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{"OutQuadHalfway", Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{"InOutQuadQuarter", Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{"InOutQuadThreeQuarters", Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{"InCubicHalfway", Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{"OutCubicHalfway", Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{"InOutCubicQuarter", Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{"InQuartHalfway", Ease::InQuart, 0.5f, 0.0625f},
                      EaseCase{"OutQuintHalfway", Ease::OutQuint, 0.5f, 0.96875f},
                      EaseCase{"InExpoHalfway", Ease::InExpo, 0.5f, 0.03125f}, // 2^-5
                      EaseCase{"OutExpoHalfway", Ease::OutExpo, 0.5f, 0.96875f},
                      EaseCase{"OutCircHalfway", Ease::OutCirc, 0.5f, 0.86602540f},     // sqrt(3/4)
                      EaseCase{"InOutCircQuarter", Ease::InOutCirc, 0.25f, 0.0669873f}, // (1 - sqrt(3/4)) / 2
                      EaseCase{"InBackHalfway", Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
                      EaseCase{"OutBackHalfway", Ease::OutBack, 0.5f, 1.0876975f}, // overshoots the end
                      EaseCase{"OutElasticTenth", Ease::OutElastic, 0.1f, 1.25f},  // 2^-1 sin(pi/6) + 1
                      EaseCase{"OutBounceFifth", Ease::OutBounce, 0.2f, 0.3025f},  // 7.5625 t^2
                      EaseCase{"OutBounceHalfway", Ease::OutBounce, 0.5f, 0.765625f},
                      EaseCase{"InBounceHalfway", Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{"ClampedBelowZero", Ease::OutBack, -0.5f, 0.0f},
                      EaseCase{"ClampedAboveOne", Ease::InElastic, 1.5f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ease, EveryEaseStartsAtExactlyZeroEndsAtExactlyOneAndHasNoJumps)
{
    // Walking the enumeration's own member list brings a newly listed ease under test without an
    // edit here.
    for (const auto& [name, value] : EnumInfoOf<Ease>().members)
    {
        SCOPED_TRACE(name);
        const Ease ease = static_cast<Ease>(value);
        // Exact, not near: the bare exponential 2^(10t - 10) gives about 0.001 at 0, which would
        // leave a tween slightly off its start.
        EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
        // The in-out eases are two halves joined at 0.5, and every curve must meet its end values: no
        // step of 1/1000 of the time may move the value by more than the steepest ease allows (the
        // circular eases, whose tangent turns vertical at an end, move 0.045 there).
        float previous = EvaluateEase(ease, 0.0f);
        for (int i = 1; i <= 1000; ++i)
        {
            // Dividing the counter, rather than adding 0.001 each time, makes the last sample
            // exactly 1.
            const float current = EvaluateEase(ease, static_cast<float>(i) / 1000.0f);
            // ASSERT leaves the whole test at the first jump, so eases later in the list go
            // unchecked until it is mended.
            ASSERT_LT(std::abs(current - previous), 0.05f) << "at t = " << i / 1000.0f;
            previous = current;
        }
    }
}
