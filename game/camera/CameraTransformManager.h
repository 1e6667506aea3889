#pragma once
// Collects position and rotation offsets from several requesters during a frame and applies them together
// to its own object in LateUpdate, after every Update. The camera shake moves the camera through it.
//
// Offsets are local: relative to wherever the object stands when they are applied. Changes whose squared
// length is below kMinChangeSqr are dropped when queued. While the time scale is exactly 0 the queued
// changes are discarded unapplied. LateUpdate rests while both queues are empty.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class CameraTransformManager final : public Component
{
    TETHER_COMPONENT(CameraTransformManager)

public:
    static constexpr float kMinChangeSqr = 1e-10f;

    static void Describe(Fields<CameraTransformManager>& fields);

    // Records the current local position and Euler angles as the zero and empties both queues.
    void SetNewZero();
    // Queues a local position offset (world units).
    void ChangePositionBy(const glm::vec3& position);
    // Queues a local Euler-angle offset (degrees).
    void ChangeRotationBy(const glm::vec3& rotationEuler);
    // Queues the offset from the current local position to `position`.
    void ChangePosition(const glm::vec3& position);
    // Queues the offset from the current local Euler angles to `rotationEuler` (degrees, not wrapped).
    void ChangeRotation(const glm::vec3& rotationEuler);
    // Back to the recorded zero at once; the queues are left as they are.
    void ResetPosition();

    const glm::vec3& StartingPosition() const { return _startingPosition; }
    const glm::vec3& StartingRotation() const { return _startingRotation; }

private:
    void Start() override;
    void LateUpdate() override;

    std::vector<glm::vec3> _positionChangeVectors;
    std::vector<glm::vec3> _rotationChangeVectors; // degrees
    glm::vec3 _startingPosition{0.0f};
    glm::vec3 _startingRotation{0.0f}; // degrees
};
} // namespace tether
