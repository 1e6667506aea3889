#include "engine/assets/Curve.h"

#include <algorithm>

namespace tether
{
void CurveKey::Describe(Fields<CurveKey>& fields)
{
    // Authored names, as in {"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}.
    fields.Add("time", &CurveKey::Time);
    fields.Add("value", &CurveKey::Value);
    fields.Add("inTangent", &CurveKey::InTangent);
    fields.Add("outTangent", &CurveKey::OutTangent);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1)
{
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({CurveKey{t0, v0, slope, slope}, CurveKey{t1, v1, slope, slope}});
}

Curve Curve::Constant(float value)
{
    return Curve({CurveKey{0.0f, value, 0.0f, 0.0f}, CurveKey{1.0f, value, 0.0f, 0.0f}});
}

float Curve::Evaluate(float time) const
{
    if (Keys.empty())
        return 0.0f;
    if (time <= Keys.front().Time)
        return Keys.front().Value;
    if (time >= Keys.back().Time)
        return Keys.back().Value;

    // The segment [a, b] with a.Time <= time < b.Time.
    const auto after = std::upper_bound(Keys.begin(), Keys.end(), time,
                                        [](float t, const CurveKey& key) { return t < key.Time; });
    const CurveKey& a = *(after - 1);
    const CurveKey& b = *after;
    const float span = b.Time - a.Time;
    if (span <= 0.0f)
        return b.Value;

    // Cubic Hermite on the unit interval; tangents are slopes per unit time, so they scale with the span.
    const float s = (time - a.Time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}
} // namespace tether
