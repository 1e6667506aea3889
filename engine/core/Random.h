#pragma once
// The one random source of a World. Seeded once (from --seed, or a random seed that is logged), so a run
// is reproducible. The generator is our own (xoshiro128**) so that sequences do not depend on the
// standard library's distributions.

#include <glm/vec3.hpp>

#include <cstdint>

namespace tether
{
class Random
{
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t GetSeed() const { return _seed; }

    // An integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // A float in [min, max] (both ends reachable).
    float Range(float min, float max);
    // A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    // A point inside the unit sphere (length at most 1), uniform in volume: draws of the cube [-1, 1]^3
    // until one falls inside, three floats a try.
    glm::vec3 InsideUnitSphere();

    std::uint32_t NextUInt();

    // A seed drawn from the operating system, for runs started without --seed.
    static std::uint64_t FreshSeed();

private:
    std::uint64_t _seed = 1;
    std::uint32_t _state[4] = {};
};
} // namespace tether
