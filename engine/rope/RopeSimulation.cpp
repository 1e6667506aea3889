#include "engine/rope/RopeSimulation.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tether
{
namespace
{
constexpr float kTiny = 1e-6f;
// Softens the chain projection a little, so that a rope stretched straight between ends too far apart
// (where the segments cannot all be met) gives a bounded, even correction instead of a singular one.
constexpr float kChainCompliance = 1e-3f;
// The solves of a substep stop once every segment is within this share of its rest length: further
// passes would move the particles by less than that.
constexpr float kSettledError = 1e-4f;

// A unit vector at right angles to `axis` (unit), pointing as close to `preferred` as it can.
glm::vec3 Perpendicular(const glm::vec3& axis, const glm::vec3& preferred)
{
    glm::vec3 p = preferred - axis * glm::dot(preferred, axis);
    if (glm::length(p) > kTiny)
        return glm::normalize(p);
    // Preferred lies along the axis: any perpendicular will do; pick one that does not depend on noise.
    const glm::vec3 other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    return glm::normalize(glm::cross(axis, other));
}

float PolylineLength(const std::vector<glm::vec3>& points)
{
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += glm::distance(points[i - 1], points[i]);
    return length;
}
} // namespace

RopeSimulation::RopeSimulation(const RopeSettings& settings, float length) : _settings(settings)
{
    SetLength(length);
}

void RopeSimulation::SetLength(float length)
{
    _length = std::max(length, kTiny);
    _targetLength = _length;
}

void RopeSimulation::SetLengthCursor(float target)
{
    _targetLength = std::max(target, kTiny);
}

float RopeSimulation::ActualLength() const
{
    return PolylineLength(_positions);
}

// ---- Rest shape ----

namespace
{
// Walks `chords` equal steps of `chord` from the start of a finely sampled curve, each step landing on
// the curve at that straight distance from the last point. Returns how far short of the curve's end the
// walk stopped (negative: it ran past the end), and fills `points` with the chords' ends.
float WalkChords(const std::vector<glm::vec3>& curve, int chords, float chord, std::vector<glm::vec3>& points)
{
    points.assign(1, curve.front());
    glm::vec3 p = curve.front();
    std::size_t segment = 0; // p lies on curve[segment]..curve[segment + 1]
    for (int c = 0; c < chords; ++c)
    {
        std::size_t k = segment + 1;
        while (k < curve.size() && glm::distance(p, curve[k]) < chord)
            ++k;
        if (k == curve.size())
        {
            // Ran off the end: the curve is too short for the rope. How much is missing, roughly.
            const float missing = chord * static_cast<float>(chords - c) - glm::distance(p, curve.back());
            return -std::max(missing, kTiny);
        }
        // The point of curve[k-1]..curve[k] at distance `chord` from p (the far root of |q - p| = chord).
        const glm::vec3 from = curve[k - 1];
        const glm::vec3 along = curve[k] - from;
        const float a = glm::dot(along, along);
        const float b = 2.0f * glm::dot(from - p, along);
        const float cc = glm::dot(from - p, from - p) - chord * chord;
        const float root = std::sqrt(std::max(0.0f, b * b - 4.0f * a * cc));
        const float t = a > 0.0f ? std::clamp((-b + root) / (2.0f * a), 0.0f, 1.0f) : 1.0f;
        p = from + along * t;
        segment = k - 1;
        points.push_back(p);
    }
    float left = glm::distance(p, curve[segment + 1]);
    for (std::size_t k = segment + 2; k < curve.size(); ++k)
        left += glm::distance(curve[k - 1], curve[k]);
    return left;
}
} // namespace

void RopeSimulation::Reset(const std::optional<glm::vec3>& start, const std::optional<glm::vec3>& end)
{
    const int count = std::max(2, _settings.ParticleCount);
    const float length = _length;
    const glm::vec3 down = glm::length(_settings.Gravity) > kTiny ? glm::normalize(_settings.Gravity)
                                                                  : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 a = start.value_or(end ? *end - down * length : glm::vec3(0.0f));
    const glm::vec3 b = end.value_or(a + down * length);

    const glm::vec3 chord = b - a;
    const float span = glm::length(chord);
    // The sag hangs along gravity, at right angles to the line between the ends.
    const glm::vec3 sag = span > kTiny ? Perpendicular(chord / span, down) : down;

    // A parabola between the ends, sagging by `depth` at the middle, sampled finely.
    constexpr int kSamples = 256;
    std::vector<glm::vec3> curve(kSamples + 1);
    auto sampleCurve = [&](float depth)
    {
        for (int k = 0; k <= kSamples; ++k)
        {
            const float s = static_cast<float>(k) / kSamples;
            curve[static_cast<std::size_t>(k)] = a + chord * s + sag * (depth * 4.0f * s * (1.0f - s));
        }
    };

    // Particles one segment apart in a straight line along the curve, so that the rope starts with every
    // constraint met. Taut: the line between the ends (stretched if they are too far apart).
    const float segment = length / static_cast<float>(count - 1);
    std::vector<glm::vec3> points;
    if (span >= length)
    {
        points.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            points[static_cast<std::size_t>(i)] =
                a + chord * (static_cast<float>(i) / static_cast<float>(count - 1));
    }
    else
    {
        // The sag for which the particles' chords end exactly on the far end. A deeper sag makes the
        // curve longer; at depth L/2 + span it is longer than the rope.
        float low = 0.0f;
        float high = length * 0.5f + span;
        for (int i = 0; i < 40; ++i)
        {
            const float mid = 0.5f * (low + high);
            sampleCurve(mid);
            (WalkChords(curve, count - 1, segment, points) < 0.0f ? low : high) = mid;
        }
        sampleCurve(high);
        WalkChords(curve, count - 1, segment, points);
        points.resize(static_cast<std::size_t>(count), b);
    }
    _positions = points;
    _positions.front() = a;
    _positions.back() = b;
    _previous = _positions;
    _inverseMass.assign(_positions.size(), 1.0f);
    _force = glm::vec3(0.0f);
    _lastStart = start;
    _lastEnd = end;
}

// ---- Stepping ----

void RopeSimulation::PlaceEnds(const std::optional<glm::vec3>& start, const std::optional<glm::vec3>& end)
{
    if (!IsInitialised())
        return;
    if (start)
        _positions.front() = *start;
    if (end)
        _positions.back() = *end;
}

void RopeSimulation::AdvanceLength(float dt)
{
    if (_settings.LengthChangeSpeed <= 0.0f)
        _length = _targetLength;
    else
    {
        const float maxChange = _settings.LengthChangeSpeed * dt;
        _length += std::clamp(_targetLength - _length, -maxChange, maxChange);
    }
}

void RopeSimulation::StepUnread(float dt)
{
    if (dt > 0.0f)
        AdvanceLength(dt);
    _force = glm::vec3(0.0f);
    _lastStart.reset(); // where the ends were is not known from here on
    _lastEnd.reset();
}

void RopeSimulation::Step(float dt, const std::optional<glm::vec3>& start,
                          const std::optional<glm::vec3>& end)
{
    if (!IsInitialised() || Count() != std::max(2, _settings.ParticleCount))
        Reset(start, end);
    if (dt <= 0.0f)
        return;

    AdvanceLength(dt);

    const int count = Count();
    const float segment = _length / static_cast<float>(count - 1);
    _inverseMass.front() = start ? 0.0f : 1.0f;
    _inverseMass.back() = end ? 0.0f : 1.0f;
    const glm::vec3 startFrom = _lastStart.value_or(start.value_or(glm::vec3(0.0f)));
    const glm::vec3 endFrom = _lastEnd.value_or(end.value_or(glm::vec3(0.0f)));

    const int substeps = std::max(1, _settings.Substeps);
    const float h = dt / static_cast<float>(substeps);
    const glm::vec3 acceleration = _settings.Gravity + _force / std::max(_settings.Mass, kTiny);
    const glm::vec3 pull = acceleration * (h * h);
    const float keep = std::clamp(1.0f - _settings.Damping * h, 0.0f, 1.0f);

    // Pulled taut in a substep, the rope becomes a straight line whatever it was before: the substeps
    // before the last taut one leave nothing behind, so the step starts there.
    const auto endsAt = [&](int s)
    {
        const float f = static_cast<float>(s) / static_cast<float>(substeps);
        return std::pair(startFrom + (*start - startFrom) * f, endFrom + (*end - endFrom) * f);
    };
    int first = 1;
    if (start && end)
        for (int s = substeps; s > 1; --s)
            if (const auto [a, b] = endsAt(s); glm::distance(a, b) >= _length)
            {
                first = s;
                break;
            }

    for (int s = first; s <= substeps; ++s)
    {
        for (int i = 0; i < count; ++i)
        {
            if (_inverseMass[static_cast<std::size_t>(i)] == 0.0f)
                continue;
            glm::vec3& x = _positions[static_cast<std::size_t>(i)];
            glm::vec3& previous = _previous[static_cast<std::size_t>(i)];
            const glm::vec3 velocity = (x - previous) * keep;
            previous = x;
            x += velocity + pull;
        }
        // Ends glide from where they were at the last step to where they are now.
        const float f = static_cast<float>(s) / static_cast<float>(substeps);
        if (start)
            _previous.front() = _positions.front() = startFrom + (*start - startFrom) * f;
        if (end)
            _previous.back() = _positions.back() = endFrom + (*end - endFrom) * f;

        if (start && end && glm::distance(_positions.front(), _positions.back()) >= _length)
        {
            // Pulled further apart than the rope is long: no shape meets the segments, and the passes
            // below would fight each other. The rope is a straight line between its ends, stretched.
            const glm::vec3 a = _positions.front();
            const glm::vec3 b = _positions.back();
            for (int i = 1; i < count - 1; ++i)
            {
                const float along = static_cast<float>(i) / static_cast<float>(count - 1);
                _previous[static_cast<std::size_t>(i)] = _positions[static_cast<std::size_t>(i)] =
                    a + (b - a) * along;
            }
            continue;
        }
        for (int iteration = 0; iteration < _settings.Iterations; ++iteration)
        {
            if (!ProjectChain(segment))
                break; // settled
            if (start)
                SolveTether(0, _positions.front(), segment);
            if (end)
                SolveTether(count - 1, _positions.back(), segment);
            if (Settled(segment))
                break; // the sweep would move nothing that matters
            SolveDistances(iteration % 2 == 0, segment);
        }
    }
    _force = glm::vec3(0.0f);
    _lastStart = start;
    _lastEnd = end;
}

void RopeSimulation::SolveTether(int endIndex, const glm::vec3& anchor, float segment)
{
    const int count = Count();
    for (int i = 1; i < count - 1; ++i)
    {
        glm::vec3& x = _positions[static_cast<std::size_t>(i)];
        const float limit = segment * static_cast<float>(std::abs(i - endIndex));
        const glm::vec3 offset = x - anchor;
        const float distance2 = glm::dot(offset, offset);
        if (distance2 > limit * limit)
            x = anchor + offset * (limit / std::sqrt(distance2));
    }
}

// One Newton step of all segment lengths together: the smallest mass-weighted move of the particles
// that meets every segment's rest length to first order. For a chain the system J W J^T lambda = -C is
// tridiagonal (segment j shares particle j with segment j-1 and particle j+1 with segment j+1), so it
// is solved exactly in linear time. Far from the solution the linearisation overshoots (a nearly
// straight rope pushed together), which the tethers and the sweep after it take back.
bool RopeSimulation::ProjectChain(float segment)
{
    const std::size_t count = _positions.size();
    const std::size_t segments = count - 1;
    _directions.resize(segments);
    _error.resize(segments);
    _upper.resize(segments);
    _lambda.resize(segments);
    float worst = 0.0f;
    for (std::size_t j = 0; j < segments; ++j)
    {
        const glm::vec3 delta = _positions[j + 1] - _positions[j];
        const float length = glm::length(delta);
        _directions[j] = length > kTiny ? delta / length : glm::vec3(0.0f);
        _error[j] = length - segment;
        worst = std::max(worst, std::abs(_error[j]));
    }
    if (worst <= kSettledError * segment)
        return false;
    // Forward elimination (Thomas algorithm); the matrix is symmetric, so row j's lower entry is row
    // j-1's upper entry.
    float lowerOfNext = 0.0f; // -w(j) n(j-1).n(j) for the row being eliminated
    float previousUpper = 0.0f;
    float previousRhs = 0.0f;
    for (std::size_t j = 0; j < segments; ++j)
    {
        const float wa = _inverseMass[j];
        const float wb = _inverseMass[j + 1];
        const float lower = lowerOfNext;
        const float upper = j + 1 < segments ? -wb * glm::dot(_directions[j], _directions[j + 1]) : 0.0f;
        lowerOfNext = upper;
        const float diagonal = wa + wb + kChainCompliance - lower * previousUpper;
        previousUpper = upper / diagonal;
        previousRhs = (-_error[j] - lower * previousRhs) / diagonal;
        _upper[j] = previousUpper;
        _lambda[j] = previousRhs;
    }
    for (std::size_t j = segments - 1; j-- > 0;)
        _lambda[j] -= _upper[j] * _lambda[j + 1];
    // Each particle moves along its two segments by their multipliers.
    for (std::size_t i = 0; i < count; ++i)
    {
        const float w = _inverseMass[i];
        if (w == 0.0f)
            continue;
        glm::vec3 move(0.0f);
        if (i > 0)
            move += _lambda[i - 1] * _directions[i - 1];
        if (i < segments)
            move -= _lambda[i] * _directions[i];
        _positions[i] += w * move;
    }
    return true;
}

bool RopeSimulation::Settled(float segment) const
{
    float worst = 0.0f;
    for (std::size_t j = 0; j + 1 < _positions.size(); ++j)
        worst = std::max(worst, std::abs(glm::distance(_positions[j], _positions[j + 1]) - segment));
    return worst <= kSettledError * segment;
}

void RopeSimulation::SolveDistances(bool forward, float segment)
{
    const int count = Count();
    for (int step = 0; step < count - 1; ++step)
    {
        const std::size_t i = static_cast<std::size_t>(forward ? step : count - 2 - step);
        glm::vec3& a = _positions[i];
        glm::vec3& b = _positions[i + 1];
        const float wa = _inverseMass[i];
        const float wb = _inverseMass[i + 1];
        const float weights = wa + wb;
        const glm::vec3 delta = b - a;
        const float distance = glm::length(delta);
        if (weights == 0.0f || distance < kTiny)
            continue;
        const glm::vec3 correction = delta * ((distance - segment) / (distance * weights));
        a += correction * wa;
        b -= correction * wb;
    }
}
} // namespace tether
