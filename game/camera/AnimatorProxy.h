#pragma once
// An empty marker, so that animation events and bindings can find an object by its component.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class AnimatorProxy final : public Component
{
    TETHER_COMPONENT(AnimatorProxy)

public:
    static void Describe(Fields<AnimatorProxy>&) {}
};
} // namespace tether
