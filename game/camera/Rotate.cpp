#include "game/camera/Rotate.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <cstring>

namespace tether
{
void Rotate::Describe(Fields<Rotate>& fields)
{
    fields.Add("speed", &Rotate::speed);
    fields.Add("eulerAngles", &Rotate::eulerAngles);
}

void Rotate::Update()
{
    // As Transform::Rotate by the step, with the step's quaternion kept while the step stays the same.
    const glm::vec3 step = eulerAngles * speed * GetWorld().GetTime().DeltaTime;
    if (!_hasTurn || std::memcmp(&step, &_stepDegrees, sizeof step) != 0)
    {
        _stepDegrees = step;
        _turn = EulerDegreesToQuat(step);
        _hasTurn = true;
    }
    Transform& transform = GetTransform();
    transform.SetLocalRotation(transform.LocalRotation() * _turn);
}
} // namespace tether
