/*
 * Keeps one lock per World and turns the EventSystem beside it off and on. LockForTime combines
 * Lock with a delayed Unlock, and the locked flag keeps a second call from scheduling another.
 */
#include "game/ui/GUIEventSystemLock.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace tether
{
void GUIEventSystemLock::Describe(Fields<GUIEventSystemLock>& fields)
{
    fields.Add("lockTimer", &GUIEventSystemLock::lockTimer);
    fields.Method("LockForTime", &GUIEventSystemLock::LockForTime);
    fields.Method("Unlock", &GUIEventSystemLock::Unlock);
    fields.Method("Lock", &GUIEventSystemLock::Lock);
}

void GUIEventSystemLock::Awake()
{
    Ref<GUIEventSystemLock>& current = instance(GetWorld());
    if (current && current.Get() != this)
    {
        SetEnabled(false);
        GetWorld().Destroy(GetGameObject());
        return;
    }
    current = this;
    es = GetComponent<EventSystem>();
}

void GUIEventSystemLock::LockForTime()
{
    // With lockTimer 0.2, calls at 0 s and 0.1 s still unlock at 0.2 s.
    if (locked)
        return; // a running lock is not extended
    Lock();
    // Unlock is named by a string here, so a rename must reach this line too.
    Invoke("Unlock", lockTimer);
}

void GUIEventSystemLock::Unlock()
{
    locked = false;
    if (EventSystem* eventSystem = es.Get())
        eventSystem->SetEnabled(true);
}

void GUIEventSystemLock::Lock()
{
    locked = true;
    if (EventSystem* eventSystem = es.Get())
        eventSystem->SetEnabled(false);
}
} // namespace tether
