#pragma once
// A half-line in world space: an origin and a unit direction. Camera rays and physics casts share it.

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace tether
{
struct Ray
{
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f}; // unit length

    Ray() = default;
    Ray(const glm::vec3& origin, const glm::vec3& direction)
        : Origin(origin), Direction(glm::normalize(direction))
    {
    }

    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};
} // namespace tether
