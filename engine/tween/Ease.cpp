/*
 * Turns a clamped time into an eased fraction, keeping no state between calls. EvaluateEase
 * settles both ends first, so the formulas in its switch see only times strictly between 0 and 1.
 * The power and bounce curves share the helpers above it, where one form is the other flipped in
 * time and height; the remaining curves are written out in their cases.
 */
#include "engine/tween/Ease.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace tether
{
namespace
{
constexpr float kPi = glm::pi<float>();
constexpr float kBack = 1.70158f; // overshoot of the Back eases (about 10 %)
// The in-out curve has only half the height for each overshoot, so the factor is raised to keep
// the dip near 10 %: at t = 0.25 it gives about -0.1.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * kPi / 3.0f; // one oscillation per 0.3 of the time
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

float Power(float t, int n)
{
    float result = 1.0f;
    for (int i = 0; i < n; ++i)
        result *= t;
    return result;
}

float InPower(float t, int n)
{
    return Power(t, n);
}
// The in curve turned about its centre: for n = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float OutPower(float t, int n)
{
    return 1.0f - Power(1.0f - t, n);
}
float InOutPower(float t, int n)
{
    // Each half is the in/out curve squeezed into half the time and half the height.
    return t < 0.5f ? 0.5f * Power(2.0f * t, n) : 1.0f - 0.5f * Power(2.0f - 2.0f * t, n);
}

// Four parabolas of the same steepness. As n = d * d, the first reaches 1 at t = 1 / d; each later
// one is shifted to its own centre and raised so that it starts and ends at 1. The second, for
// instance, is 0.5 / d wide on either side: 0.25 + 0.75 = 1.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float EvaluateEase(Ease ease, float t)
{
    // The ends must be answered here because some formulas miss them: InExpo at 0 would give
    // 2^-10, about 0.001, and OutExpo at 1 about 0.999.
    if (!(t > 0.0f)) // also catches NaN
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease)
    {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            // The halves meet at 0.5, and t within (0, 1) keeps both roots' arguments from going
            // negative.
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) * 0.5f;
        case Ease::InBack:
            // Negative until t passes kBack / (kBack + 1), about 0.63.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack:
        {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (Power(2.0f * t, 2) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) * 0.5f
                       : (Power(2.0f * t - 2.0f, 2) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                          2.0f) *
                             0.5f;
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::OutElastic:
            // The 0.75 shift is a quarter oscillation: near t = 0 the sine is -1, which cancels
            // the added 1.
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                                  0.5f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) *
                               std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                                      0.5f +
                                  1.0f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 this is (1 - OutBounce(0.5)) * 0.5 = (1 - 0.765625) * 0.5, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value that matches no enumerator; it eases linearly.
    return t;
}
} // namespace tether
