#pragma once
// Sets the playback speed of an Animation's default clip when created.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Animation.h"

namespace tether
{
class AnimationSpeed final : public Component
{
    TETHER_COMPONENT(AnimationSpeed)

public:
    Ref<tether::Animation> Animation;
    float Speed = 1.0f; // playback rate of the default clip

    static void Describe(Fields<AnimationSpeed>& fields);

private:
    void Awake() override;
};
} // namespace tether
