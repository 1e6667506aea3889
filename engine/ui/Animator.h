#pragma once
// Poses of a user-interface object driven by named boolean flags, for simple press or highlight looks:
// when a pose's flag turns true, the object's Transform scale is tweened to the pose's scale, and the
// pose's object (if any) is shown while the flag stays true.
//
//     {"type": "Animator", "Poses": [{"Flag": "Press", "Scale": [0.8, 0.8, 1], "Duration": 0.12,
//                                     "Show": "Hand/Ring"}, {"Flag": "Release", "Scale": [1, 1, 1]}]}
//     animator.SetBool("Press", true);

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tweens.h"

#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tether
{
struct AnimatorPose
{
    std::string Flag;
    glm::vec3 Scale{1.0f}; // the object's local scale in this pose
    float Duration = 0.1f; // seconds of scaled time to reach it (0: at once)
    Ref<GameObject> Show;  // shown while the flag is true, hidden when it turns false; optional

    static void Describe(Fields<AnimatorPose>& fields);
};

class Animator final : public Component
{
    TETHER_COMPONENT(Animator)

public:
    std::vector<AnimatorPose> Poses;

    static void Describe(Fields<Animator>& fields);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const; // false for a flag never set

private:
    std::map<std::string, bool, std::less<>> _flags;
    TweenHandle _tween;
};
} // namespace tether
