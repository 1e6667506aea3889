#pragma once
// Components resting from a pass (Component::SetResting) until something they wait for happens: whoever
// owns that happening keeps them in a WakeList and wakes them all when it comes. Components gone since
// drop out as more are kept, so that a long run's list holds only those still there.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace tether
{
class WakeList
{
public:
    // Keeps component, to be woken from pass; keeping it again for the same pass changes nothing.
    void Keep(Component& component, Component::Pass pass)
    {
        std::erase_if(_entries, [](const Entry& entry) { return !entry.component; });
        const Ref<Component> kept(component);
        for (const Entry& entry : _entries)
            if (entry.component == kept && entry.pass == pass)
                return;
        _entries.push_back(Entry{kept, pass});
    }

    // Wakes every component kept that is still there; they stay kept.
    void WakeAll() const
    {
        for (const Entry& entry : _entries)
            if (Component* component = entry.component.Get())
                component->SetResting(entry.pass, false);
    }

private:
    struct Entry
    {
        Ref<Component> component;
        Component::Pass pass;
    };
    std::vector<Entry> _entries;
};
} // namespace tether
