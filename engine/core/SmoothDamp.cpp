#include "engine/core/SmoothDamp.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace tether
{
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime)
{
    if (deltaTime <= 0.0f)
        return current;
    // The closed form of a critically damped spring with angular frequency omega = 2 / smoothTime, its
    // exponential approximated by the usual rational polynomial (exact to about 0.1 % for x below 1).
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 result = target + (change + temp) * decay;
    // No overshoot: arriving past the target stops on it.
    if (glm::dot(target - current, result - target) > 0.0f)
    {
        result = target;
        velocity = glm::vec3(0.0f);
    }
    return result;
}
} // namespace tether
