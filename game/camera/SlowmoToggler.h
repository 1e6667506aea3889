#pragma once
// A debug toggle for slow motion: sets the time scale to 0.25 or 1 at once, leaving the physics step as
// it is (unlike TimeManager). For a scene-bound toggle.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class SlowmoToggler final : public Component
{
    TETHER_COMPONENT(SlowmoToggler)

public:
    static constexpr float kSlowmoScale = 0.25f;

    static void Describe(Fields<SlowmoToggler>& fields);

    void Slowmo(bool slowmo);
};
} // namespace tether
