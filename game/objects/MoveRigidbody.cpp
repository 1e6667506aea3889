#include "game/objects/MoveRigidbody.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/util/Vector3Extensions.h"

#include <glm/geometric.hpp>

namespace tether
{
void MoveRigidbody::Describe(Fields<MoveRigidbody>& fields)
{
    fields.Add("Point1", &MoveRigidbody::Point1);
    fields.Add("Point2", &MoveRigidbody::Point2);
    fields.Add("MoveTo1", &MoveRigidbody::MoveTo1);
    fields.Add("Speed", &MoveRigidbody::Speed);
}

void MoveRigidbody::Start()
{
    _rb = GetComponent<Rigidbody>();
    const glm::vec3 start = GetTransform().Position();
    Point1 += start;
    Point2 += start;
    _pathFixed = true;
}

void MoveRigidbody::FixedUpdate()
{
    // Physics steps run before the first frame's Start: the path is not fixed yet.
    Rigidbody* body = _rb.Get();
    if (!_pathFixed || !body)
        return;
    const glm::vec3 target = MoveTo1 ? Point1 : Point2;
    const float maxStep = Speed * GetWorld().GetTime().FixedDeltaTime;
    body->MovePosition(Vector3Extensions::MoveTowards(body->Position(), target, maxStep));
    // Position() still reads the pose of the last step; the move lands in the coming one.
    if (glm::distance(body->Position(), target) < kArriveDistance)
        MoveTo1 = !MoveTo1;
}
} // namespace tether
