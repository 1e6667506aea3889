/*
 * Requests run through one funnel: the absolute ChangePosition and ChangeRotation work out a
 * difference and hand it to ChangePositionBy and ChangeRotationBy, which queue it and wake
 * LateUpdate. LateUpdate adds each queue to the pose, empties both and goes back to rest, so an
 * offset never lives past one working pass. The recorded zero is apart from the queues: SetNewZero
 * writes it and ResetPosition puts it back.
 */
#include "game/camera/CameraTransformManager.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

namespace tether
{
namespace
{
bool DiffersFromZero(const glm::vec3& change)
{
    // The dot product of a vector with itself is its squared length, so no square root is needed:
    // 1e-10 stands for a length of about 0.00001. A NaN component makes the comparison false, so
    // such a change is dropped too.
    return glm::dot(change, change) >= CameraTransformManager::kMinChangeSqr;
}
} // namespace

void CameraTransformManager::Describe(Fields<CameraTransformManager>& fields)
{
    fields.Method("SetNewZero", &CameraTransformManager::SetNewZero);
    fields.Method("ResetPosition", &CameraTransformManager::ResetPosition);
}

void CameraTransformManager::Start()
{
    // Offsets queued before this point are lost, since SetNewZero empties both queues.
    SetNewZero();
}

void CameraTransformManager::SetNewZero()
{
    const Transform& transform = GetTransform();
    _startingPosition = transform.LocalPosition();
    _startingRotation = transform.LocalEulerAngles();
    _positionChangeVectors = {};
    _rotationChangeVectors = {};
    SetResting(Pass::LateUpdate, true);
}

void CameraTransformManager::ChangePositionBy(const glm::vec3& position)
{
    if (DiffersFromZero(position))
    {
        _positionChangeVectors.push_back(position);
        SetResting(Pass::LateUpdate, false);
    }
}

void CameraTransformManager::ChangeRotationBy(const glm::vec3& rotationEuler)
{
    if (DiffersFromZero(rotationEuler))
    {
        _rotationChangeVectors.push_back(rotationEuler);
        SetResting(Pass::LateUpdate, false);
    }
}

void CameraTransformManager::ChangePosition(const glm::vec3& position)
{
    // Measured from the pose at the time of the call, without what is already queued: at x = 2, a
    // queued +1 and a request for x = 5 add 1 and 3 and end at 6.
    ChangePositionBy(position - GetTransform().LocalPosition());
}

void CameraTransformManager::ChangeRotation(const glm::vec3& rotationEuler)
{
    ChangeRotationBy(rotationEuler - GetTransform().LocalEulerAngles());
}

void CameraTransformManager::ResetPosition()
{
    Transform& transform = GetTransform();
    transform.SetLocalPosition(_startingPosition);
    transform.SetLocalEulerAngles(_startingRotation);
}

void CameraTransformManager::LateUpdate()
{
    if (_positionChangeVectors.empty() && _rotationChangeVectors.empty())
        return; // nothing queued (before Start): the pose stays as it is
    if (GetWorld().GetTime().TimeScale != 0.0f)
    {
        Transform& transform = GetTransform();
        if (!_positionChangeVectors.empty())
        {
            glm::vec3 position = transform.LocalPosition();
            for (const glm::vec3& offset : _positionChangeVectors)
                position += offset;
            transform.SetLocalPosition(position);
        }
        if (!_rotationChangeVectors.empty())
        {
            glm::vec3 rotationSum{0.0f};
            for (const glm::vec3& offset : _rotationChangeVectors)
                rotationSum += offset;
            transform.SetLocalEulerAngles(transform.LocalEulerAngles() + rotationSum);
        }
    }
    // Cleared at a time scale of 0 as well; otherwise the offsets of a freeze would pile up and be
    // applied in one jump when time runs again.
    _positionChangeVectors.clear();
    _rotationChangeVectors.clear();
    SetResting(Pass::LateUpdate, true); // until the next offset is queued
}
} // namespace tether
