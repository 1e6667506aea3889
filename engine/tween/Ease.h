#pragma once
// Easing functions: a normalised time t in [0, 1] to the fraction of the way from the start value to
// the end value. Every ease gives exactly 0 at t = 0 and exactly 1 at t = 1; Back and Elastic overshoot
// in between. Times outside [0, 1] are clamped.

#include "engine/core/Reflection.h"

namespace tether
{
TETHER_ENUM(Ease, int, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
            InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo,
            InOutExpo, InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic,
            InOutElastic, InBounce, OutBounce, InOutBounce)

float EvaluateEase(Ease ease, float t);
} // namespace tether
