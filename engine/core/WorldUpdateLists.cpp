// World: the update lists. One list per pass (FixedUpdate, Update, LateUpdate) of the components the pass
// calls, in creation order, with a started-and-enabled mark and the positions of the runnable entries.

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
void World::AddToPhaseLists(Component& component)
{
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        component._phaseIndex[phase] = static_cast<std::uint32_t>(_phaseLists[phase].size());
        _phaseLists[phase].push_back(PhaseEntry{&component, false});
    }
    RefreshRunnable(component);
}

void World::RefreshRunnable(Component& component)
{
    const bool runnable = component._started && component._onEnableCalled;
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        std::vector<PhaseEntry>& list = _phaseLists[phase];
        const std::uint32_t index = component._phaseIndex[phase];
        if (index >= list.size() || list[index].component != &component || list[index].runnable == runnable)
            continue;
        list[index].runnable = runnable;
        ++_runChanges[phase];
        if (!runnable || _runListsDirty[phase])
            continue; // a position left in the run list is skipped; a rebuild finds the new one
        std::vector<std::uint32_t>& run = _runLists[phase];
        const auto at = std::lower_bound(run.begin(), run.end(), index);
        if (at == run.end() || *at != index)
            run.insert(at, index);
    }
}

// One pass over a phase list. Components added during the pass wait for the next one; one that leaves
// during the pass is skipped from then on; a started one enabled again during the pass runs in it when it
// comes later. A component whose base entry point ran leaves the list.
void World::RunPhase(Phase phase, bool Component::*none, void (Component::*entry)())
{
    std::vector<PhaseEntry>& list = _phaseLists[phase];
    std::vector<std::uint32_t>& run = _runLists[phase];
    if (_runListsDirty[phase])
    {
        run.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].runnable)
                run.push_back(static_cast<std::uint32_t>(i));
        _runListsDirty[phase] = false;
    }
    // The run list in ascending order; when a call changes what is runnable (and so maybe the run list),
    // on from the first position after the one just run.
    const std::size_t count = list.size();
    for (std::size_t k = 0; k < run.size();)
    {
        const std::uint32_t index = run[k];
        if (index >= count)
            break; // added during the pass
        const std::uint64_t changes = _runChanges[phase];
        RunEntry(phase, index, none, entry);
        if (_runChanges[phase] == changes)
            ++k;
        else
            k = static_cast<std::size_t>(std::upper_bound(run.begin(), run.end(), index) - run.begin());
    }
}

void World::RunEntry(Phase phase, std::size_t index, bool Component::*none, void (Component::*entry)())
{
    std::vector<PhaseEntry>& list = _phaseLists[phase];
    if (!list[index].runnable)
        return;
    Component* component = list[index].component;
    if (!(component->*none))
    {
        (component->*entry)();
        // The call may have destroyed the component (its entry is empty then; the memory lives on until
        // the end of the frame) or found it has no such entry point.
        if (list[index].component != component || !(component->*none))
            return;
    }
    // Nothing else became runnable or not: the run list may keep this position (an empty entry is skipped)
    // until the lists are compacted.
    list[index] = PhaseEntry{};
    _phaseListsDirty = true;
}
} // namespace tether
