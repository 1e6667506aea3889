/*
 * Keeps a set of named flags and, when one changes, applies the poses bound to it: a rising flag
 * shows the pose's object and scales this transform, a falling one just hides the object.
 */
#include "engine/ui/Animator.h"

#include "engine/core/World.h"

namespace tether
{
void AnimatorPose::Describe(Fields<AnimatorPose>& fields)
{
    fields.Add("Flag", &AnimatorPose::Flag);
    fields.Add("Scale", &AnimatorPose::Scale);
    fields.Add("Duration", &AnimatorPose::Duration);
    fields.Add("Show", &AnimatorPose::Show);
}

void Animator::Describe(Fields<Animator>& fields)
{
    fields.Add("Poses", &Animator::Poses);
}

bool Animator::GetBool(std::string_view name) const
{
    const auto found = _flags.find(name);
    return found != _flags.end() && found->second;
}

void Animator::SetBool(std::string_view name, bool value)
{
    const bool was = GetBool(name);
    _flags[std::string(name)] = value;
    // Only a change acts. An unset flag reads as false, so a first SetBool(name, false) is stored
    // but hides nothing.
    if (was == value)
        return;
    for (const AnimatorPose& pose : Poses)
    {
        if (pose.Flag != name)
            continue;
        if (GameObject* shown = pose.Show.Get())
            shown->SetActive(value);
        if (!value)
            continue;
        // Poses share one tween handle, so when several match the flag, the last in the list
        // decides the scale.
        _tween.Kill();
        if (pose.Duration <= 0.0f)
            GetTransform().SetLocalScale(pose.Scale);
        else
            _tween = GetWorld().GetSystem<Tweens>().Scale(GetTransform(), pose.Scale, pose.Duration);
    }
}
} // namespace tether
