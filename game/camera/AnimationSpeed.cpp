/*
 * Writes Speed into the clip once, on Awake, so changing the field later does not reach the clip
 * from here.
 */
#include "game/camera/AnimationSpeed.h"

namespace tether
{
void AnimationSpeed::Describe(Fields<AnimationSpeed>& fields)
{
    fields.Add("Animation", &AnimationSpeed::Animation);
    fields.Add("Speed", &AnimationSpeed::Speed);
}

void AnimationSpeed::Awake()
{
    // Inside the class, Animation names the field, so the type needs its namespace.
    tether::Animation* animation = Animation.Get();
    if (!animation)
        return;
    if (AnimationClip* clip = animation->GetClip(animation->DefaultClip))
        clip->Speed = Speed;
}
} // namespace tether
