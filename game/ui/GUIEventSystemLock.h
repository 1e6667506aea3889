#pragma once
// Switches the interface's event system off for a moment after a button press, so that a second tap
// cannot reach another control while a transition starts. It sits on the object that carries the
// EventSystem. LockForTime blocks for lockTimer seconds of scaled time (a running lock is not extended),
// so slow motion stretches it: the default 0.2 s lasts 4 s of real time at a time scale of 0.05.

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Reflection.h"

namespace tether
{
class EventSystem;

class GUIEventSystemLock final : public Component
{
    TETHER_COMPONENT(GUIEventSystemLock)

public:
    // This World's current GUIEventSystemLock: the live one; a second one destroys its own object.
    static Ref<GUIEventSystemLock>& instance(World& world)
    {
        return InstanceSlot<GUIEventSystemLock>::Of(world);
    }

    float lockTimer = 0.2f; // seconds of scaled time
    bool locked = false;
    Ref<EventSystem> es; // the EventSystem on this object, taken at creation

    static void Describe(Fields<GUIEventSystemLock>& fields);

    void LockForTime();
    void Unlock();
    void Lock();

private:
    void Awake() override;
};
} // namespace tether
