/*
 * Start measures the world-space offset from the target, and Update adds it to the target's
 * position each frame, then jumps or glides there.
 */
#include "game/camera/FollowGO.h"

#include "engine/core/SmoothDamp.h"
#include "engine/core/World.h"

namespace tether
{
void FollowGO::Describe(Fields<FollowGO>& fields)
{
    fields.Add("followGO", &FollowGO::followGO);
    fields.Add("damp", &FollowGO::damp);
    fields.Add("moveOffset", &FollowGO::moveOffset);
    fields.Add("velocity", &FollowGO::velocity);
    fields.Add("follow", &FollowGO::follow);
    fields.Add("smooth", &FollowGO::smooth);
    fields.Add("targetPosition", &FollowGO::targetPosition);
    fields.Method("Follow", &FollowGO::Follow);
}

void FollowGO::Start()
{
    // Without a target at this point, moveOffset keeps its described value; SetNewTarget does not
    // measure it again.
    if (Transform* target = followGO.Get())
        moveOffset = GetTransform().Position() - target->Position();
}

void FollowGO::Update()
{
    Transform* target = followGO.Get();
    if (!follow || !target)
        return;
    targetPosition = target->Position() + moveOffset;
    Transform& transform = GetTransform();
    // The smooth branch carries velocity over from frame to frame, so the glide continues instead
    // of starting from rest each time.
    if (!smooth)
        transform.SetPosition(targetPosition);
    else
        transform.SetPosition(
            SmoothDamp(transform.Position(), targetPosition, velocity, damp, GetWorld().GetTime().DeltaTime));
}
} // namespace tether
