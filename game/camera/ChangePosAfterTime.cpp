/*
 * Awake schedules ChangePos once, and ChangePos sets position and angles in a single jump, without
 * blending.
 */
#include "game/camera/ChangePosAfterTime.h"

#include "engine/core/Transform.h"

namespace tether
{
void ChangePosAfterTime::Describe(Fields<ChangePosAfterTime>& fields)
{
    fields.Add("NewLocalPos", &ChangePosAfterTime::NewLocalPos);
    fields.Add("NewLocalEulerAngles", &ChangePosAfterTime::NewLocalEulerAngles);
    fields.Add("Time", &ChangePosAfterTime::Time);
    fields.Method("ChangePos", &ChangePosAfterTime::ChangePos);
}

void ChangePosAfterTime::Awake()
{
    // The method is given by name, so renaming ChangePos means changing this string and Describe
    // too.
    Invoke("ChangePos", Time);
}

void ChangePosAfterTime::ChangePos()
{
    Transform& transform = GetTransform();
    transform.SetLocalPosition(NewLocalPos);
    transform.SetLocalEulerAngles(NewLocalEulerAngles);
}
} // namespace tether
