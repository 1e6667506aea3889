/*
 * Rounds vectors to grid cells, flattens them onto the x-z plane and steps points towards a
 * target. Both cell roundings share one half-to-even helper.
 */
#include "game/util/Vector3Extensions.h"

#include "engine/core/Random.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace tether
{
namespace
{
// Nearest integer, halves to even (the default rounding mode).
int RoundHalfEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

int RoundWithMinOffset(float value, int previous, float minOffset)
{
    const float d = value - static_cast<float>(previous);
    if (d > 0.5f)
        return RoundHalfEven(value - minOffset);
    if (d < -0.5f)
        return RoundHalfEven(value + minOffset);
    return RoundHalfEven(value);
}
} // namespace

float Vector3Extensions::Random(tether::Random& random, const glm::vec2& v)
{
    return random.Range(v.x, v.y);
}

glm::ivec3 Vector3Extensions::RoundVector3ToInt(const glm::vec3& v)
{
    return glm::ivec3(RoundHalfEven(v.x), RoundHalfEven(v.y), RoundHalfEven(v.z));
}

glm::ivec3 Vector3Extensions::RoundVector3ToIntWithMinOffset(const glm::vec3& v,
                                                             const glm::ivec3& prevTilePos, float minOffset)
{
    return glm::ivec3(RoundWithMinOffset(v.x, prevTilePos.x, minOffset), RoundHalfEven(v.y),
                      RoundWithMinOffset(v.z, prevTilePos.z, minOffset));
}

glm::vec3 Vector3Extensions::noY(const glm::vec3& vector)
{
    return glm::vec3(vector.x, 0.0f, vector.z);
}

glm::vec3 Vector3Extensions::noYnormalized(const glm::vec3& vector)
{
    const glm::vec3 flat = noY(vector);
    const float length = glm::length(flat);
    // The threshold keeps a nearly vertical vector from being divided by a length close to zero.
    return length > 1e-5f ? flat / length : glm::vec3(0.0f);
}
glm::vec3 Vector3Extensions::MoveTowards(const glm::vec3& current, const glm::vec3& target,
                                         float maxDistanceDelta)
{
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    // A negative step fails the first test even at the target, so the zero test is what prevents
    // dividing by zero.
    if (distance <= maxDistanceDelta || distance == 0.0f)
        return target;
    return current + delta / distance * maxDistanceDelta;
}
} // namespace tether
