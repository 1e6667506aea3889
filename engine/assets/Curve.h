#pragma once
// An editable float curve: keys of {time, value, inTangent, outTangent}, cubic Hermite between
// neighbouring keys, clamped to the first/last value outside the keys. No keys evaluates to 0.

#include "engine/core/Reflection.h"

#include <vector>

namespace tether
{
struct CurveKey
{
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;  // slope arriving at the key (value per unit time)
    float OutTangent = 0.0f; // slope leaving the key

    static void Describe(Fields<CurveKey>& fields);
    bool operator==(const CurveKey&) const = default;
};

class Curve
{
public:
    std::vector<CurveKey> Keys; // sorted by Time

    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys) : Keys(std::move(keys)) {}
    // A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float value);

    float Evaluate(float time) const;
    bool operator==(const Curve&) const = default;
};

template <> struct CustomFieldKind<Curve>
{
    static constexpr FieldKind kKind = FieldKind::Curve;
    static constexpr const char* kName = "curve";
};
} // namespace tether
