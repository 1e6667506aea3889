#pragma once
// Small vector helpers: a random float from a (minimum, maximum) pair, rounding to grid cells (halves to
// the even neighbour), with hysteresis around the previous cell, and dropping y.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tether
{
class Random;

class Vector3Extensions
{
public:
    // A float in [v.x, v.y], both ends included.
    static float Random(tether::Random& random, const glm::vec2& v);
    static glm::ivec3 RoundVector3ToInt(const glm::vec3& v);
    // x and z leave prevTilePos's cell only once minOffset past the half-way line; y rounds plainly.
    static glm::ivec3 RoundVector3ToIntWithMinOffset(const glm::vec3& v, const glm::ivec3& prevTilePos,
                                                     float minOffset);
    static glm::vec3 noY(const glm::vec3& vector);
    // (x, 0, z) normalised; the zero vector when its length is at most 1e-5.
    static glm::vec3 noYnormalized(const glm::vec3& vector);
    // Moves current toward target in a straight line by at most maxDistanceDelta, never past it.
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
};
} // namespace tether
