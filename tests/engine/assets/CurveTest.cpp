#include "engine/assets/Curve.h"

#include <gtest/gtest.h>

using namespace tether;

namespace
{
struct CurveCase
{
    const char* name;
    Curve curve;
    float time;
    float expected;
};

// Hermite basis at s = 0.5: h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125; at s = 0.25 with flat tangents the
// value is 3s^2 - 2s^3 = 0.15625.
const Curve kFlat({CurveKey{0, 0, 0, 0}, CurveKey{1, 1, 0, 0}});
const Curve kHill({CurveKey{0, 0, 0, 0}, CurveKey{1, 10, 0, 0}, CurveKey{2, 0, 0, 0}});
// Span 2: tangents are per unit time and scale with it: 0.5*1 + 0.125*2*2 + 0.5*5 - 0.125*2*0 = 3.5.
const Curve kWide({CurveKey{2, 1, 0, 2}, CurveKey{4, 5, 0, 0}});
// Uses the first key's out tangent and the second key's in tangent only: 0.5*0 + 0.125*4 + 0.5*0 - 0.125*(-4)
const Curve kBump({CurveKey{0, 0, 99, 4}, CurveKey{1, 0, -4, 99}});

using CurveTest = ::testing::TestWithParam<CurveCase>;
TEST_P(CurveTest, EvaluatesHermiteBetweenKeysAndClampsOutside)
{
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Curve, CurveTest,
    ::testing::Values(CurveCase{"NoKeysIsZero", Curve(), 0.5f, 0.0f},
                      CurveCase{"OneKeyBefore", Curve({CurveKey{1, 3, 5, 5}}), -10.0f, 3.0f},
                      CurveCase{"OneKeyAfter", Curve({CurveKey{1, 3, 5, 5}}), 10.0f, 3.0f},
                      CurveCase{"LinearQuarter", Curve::Linear(0, 0, 4, 2), 1.0f, 0.5f},
                      CurveCase{"LinearBeforeFirstKeyClamps", Curve::Linear(0, 0, 4, 2), -1.0f, 0.0f},
                      CurveCase{"LinearAfterLastKeyClamps", Curve::Linear(0, 0, 4, 2), 9.0f, 2.0f},
                      CurveCase{"FlatTangentsHalfway", kFlat, 0.5f, 0.5f},
                      CurveCase{"FlatTangentsQuarter", kFlat, 0.25f, 0.15625f},
                      CurveCase{"ExactlyOnMiddleKey", kHill, 1.0f, 10.0f},
                      CurveCase{"SecondSegment", kHill, 1.5f, 5.0f},
                      CurveCase{"TangentsScaleWithSpan", kWide, 3.0f, 3.5f},
                      CurveCase{"OutOfFirstInOfSecond", kBump, 0.5f, 1.0f},
                      CurveCase{"ConstantAnywhere", Curve::Constant(7), 100.0f, 7.0f}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
