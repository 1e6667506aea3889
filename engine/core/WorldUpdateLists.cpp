// World: the update lists. One list per pass (FixedUpdate, Update, LateUpdate) of the components the pass
// calls, in creation order, with a started-and-enabled mark and the positions of the runnable entries.
//
// Index
//   ---- Membership ----
//   ---- The passes ----
//   ---- Compaction ----

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
// ---- Membership ----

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

void World::ClearPhaseEntry(int phase, std::uint32_t index)
{
    _phaseLists[phase][index] = PhaseEntry{};
    _firstHole[phase] = std::min<std::size_t>(_firstHole[phase], index);
    ++_holes[phase];
    _phaseListsDirty = true;
}

// ---- The passes ----

void World::RebuildRunList(Phase phase)
{
    const std::vector<PhaseEntry>& list = _phaseLists[phase];
    std::vector<std::uint32_t>& run = _runLists[phase];
    run.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].runnable)
            run.push_back(static_cast<std::uint32_t>(i));
    _runListsDirty[phase] = false;
}

namespace
{
// The entry point a pass calls, and the mark its base version leaves.
template <int P> struct PhaseCall;
template <> struct PhaseCall<0>
{
    static void Run(Component& component) { component.FixedUpdate(); }
};
template <> struct PhaseCall<1>
{
    static void Run(Component& component) { component.Update(); }
};
template <> struct PhaseCall<2>
{
    static void Run(Component& component) { component.LateUpdate(); }
};
} // namespace

// One pass over a phase list. Components added during the pass wait for the next one; one that leaves
// during the pass is skipped from then on; a started one enabled again during the pass runs in it when it
// comes later. A component whose base entry point ran leaves the list, and its position the run list.
template <World::Phase P> void World::RunPhase()
{
    static_assert(kFixedPhase == 0 && kUpdatePhase == 1 && kLatePhase == 2);
    constexpr bool Component::*kNone = P == kFixedPhase    ? &Component::_noFixedUpdate
                                       : P == kUpdatePhase ? &Component::_noUpdate
                                                           : &Component::_noLateUpdate;
    if (_runListsDirty[P])
        RebuildRunList(P);
    std::vector<PhaseEntry>& list = _phaseLists[P];
    std::vector<std::uint32_t>& run = _runLists[P];
    // The run list in ascending order; when a call changes what is runnable (and so maybe the run list),
    // on from the first position after the one just run.
    const std::size_t count = list.size();
    for (std::size_t k = 0; k < run.size();)
    {
        const std::uint32_t index = run[k];
        if (index >= count)
            break; // added during the pass
        if (!list[index].runnable)
        {
            // Disabled or gone since it was listed: a later enable lists it again.
            run.erase(run.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        Component* component = list[index].component;
        if (!(component->*kNone))
        {
            const std::uint64_t changes = _runChanges[P];
            PhaseCall<P>::Run(*component);
            // The call may have destroyed the component (its entry is empty then; the memory lives on until
            // the end of the frame) or found it has no such entry point.
            const bool stays = list[index].component != component || !(component->*kNone);
            if (_runChanges[P] != changes)
            {
                if (!stays)
                    ClearPhaseEntry(P, index); // skipped, and dropped, by the pass that meets it next
                k = static_cast<std::size_t>(std::upper_bound(run.begin(), run.end(), index) - run.begin());
                continue;
            }
            if (stays)
            {
                ++k;
                continue;
            }
        }
        // Nothing else became runnable or not: this position leaves the run list with its entry.
        ClearPhaseEntry(P, index);
        run.erase(run.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

template void World::RunPhase<World::kFixedPhase>();
template void World::RunPhase<World::kUpdatePhase>();
template void World::RunPhase<World::kLatePhase>();

// ---- Compaction ----

// Closes the holes of one phase list once a quarter of it is empty, from the first one on, re-numbering what
// moved, and carries the run list's runnable positions over to the new ones (what moved keeps its order).
void World::CompactPhaseList(Phase phase)
{
    std::vector<PhaseEntry>& list = _phaseLists[phase];
    if (_holes[phase] * 4 < list.size())
        return;
    _holes[phase] = 0;
    const auto isHole = [](const PhaseEntry& entry) { return !entry.component; };
    const auto first =
        std::find_if(list.begin() + static_cast<std::ptrdiff_t>(std::min(_firstHole[phase], list.size())),
                     list.end(), isHole);
    const std::size_t hole = static_cast<std::size_t>(first - list.begin());
    if (first != list.end())
    {
        // The run list's positions before the first hole stay; those after it are held as components
        // until re-numbered (dropping those no longer runnable).
        std::vector<std::uint32_t>& run = _runLists[phase];
        std::vector<Component*> movers;
        if (!_runListsDirty[phase])
        {
            std::size_t kept = 0;
            for (const std::uint32_t index : run)
                if (index < list.size() && list[index].runnable)
                {
                    if (index < hole)
                        run[kept++] = index;
                    else
                        movers.push_back(list[index].component);
                }
            run.resize(kept);
        }
        list.erase(std::remove_if(first, list.end(), isHole), list.end());
        for (std::size_t i = hole; i < list.size(); ++i)
            list[i].component->_phaseIndex[phase] = static_cast<std::uint32_t>(i);
        for (const Component* mover : movers)
            run.push_back(mover->_phaseIndex[phase]);
    }
    _firstHole[phase] = list.size();
}
} // namespace tether
