#pragma once
// A critically damped spring that eases a value toward a target: the smoothing time is roughly the time
// to reach it, with no overshoot. The caller keeps the velocity from call to call.
//
//     position = SmoothDamp(position, target, _velocity, 0.3f, time.DeltaTime);

#include <glm/vec3.hpp>

namespace tether
{
// smoothTime and deltaTime in seconds; velocity in units per second, updated. A deltaTime of 0 returns
// current unchanged (and leaves the velocity alone), so a paused game stands still.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime);
} // namespace tether
