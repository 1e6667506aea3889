/*
 * Expands a 64-bit seed into four state words, from which NextUInt makes the 32-bit draws behind
 * every ranged value. Draws share that state, so adding, removing or reordering calls changes the
 * later results of a seeded run.
 */
#include "engine/core/Random.h"

#include <random>

namespace tether
{
namespace
{
std::uint64_t SplitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::Seed(std::uint64_t seed)
{
    _seed = seed;
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    _state[0] = static_cast<std::uint32_t>(a);
    _state[1] = static_cast<std::uint32_t>(a >> 32);
    _state[2] = static_cast<std::uint32_t>(b);
    _state[3] = static_cast<std::uint32_t>(b >> 32);
    // From an all-zero state the shifts and xors yield zeros again, so NextUInt would return 0
    // forever.
    if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0)
        _state[0] = 1;
}

std::uint32_t Random::NextUInt()
{
    const std::uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    const std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

int Random::Range(int min, int max)
{
    // An empty range returns without using up a draw.
    if (max <= min)
        return min;
    // Widened first, because max - min can overflow an int. For Range(3, 8) span is 5, and a draw
    // of 0x80000000 picks 2, giving 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto [0, span) without the bias of a modulo worth noticing here.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

float Random::Range(float min, float max)
{
    // 24 bits give every float step of [0, 1] with both ends included.
    const float unit = static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

glm::vec3 Random::InsideUnitSphere()
{
    while (true)
    {
        // Separate statements fix the draw order; as constructor arguments the three calls could
        // run in any order.
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f)
            return glm::vec3(x, y, z);
    }
}

std::uint64_t Random::FreshSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32 | device()) % 1000000000ull;
}
} // namespace tether
