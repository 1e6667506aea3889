/*
 * Writes the clock directly, so a TimeManager tween still running overwrites the value on its next
 * update.
 */
#include "game/camera/SlowmoToggler.h"

#include "engine/core/World.h"

namespace tether
{
void SlowmoToggler::Describe(Fields<SlowmoToggler>& fields)
{
    fields.Method("Slowmo", &SlowmoToggler::Slowmo);
}

void SlowmoToggler::Slowmo(bool slowmo)
{
    GetWorld().GetTime().TimeScale = slowmo ? kSlowmoScale : 1.0f;
}
} // namespace tether
