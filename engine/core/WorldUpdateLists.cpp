// World: the update lists. One list per pass (FixedUpdate, Update, LateUpdate) of exactly the components
// the pass calls, in creation order, kept up to date as components start, are enabled or disabled, rest or
// wake, and go: a pass walks its list and calls, touching nothing it does not call.
//
// Index
//   ---- Membership ----
//   ---- The passes ----

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
namespace
{
// The first entry of a run list at or after a creation order, and the first after it.
template <class Run> auto LowerBound(Run& run, std::uint64_t order)
{
    return std::lower_bound(run.begin(), run.end(), order,
                            [](const auto& entry, std::uint64_t o) { return entry.order < o; });
}
template <class Run> auto UpperBound(Run& run, std::uint64_t order)
{
    return std::upper_bound(run.begin(), run.end(), order,
                            [](std::uint64_t o, const auto& entry) { return o < entry.order; });
}
} // namespace

// ---- Membership ----

void World::RefreshRunnable(Component& component)
{
    constexpr std::uint8_t kAllPasses = (1u << kPhaseCount) - 1;
    const bool live = component._started && component._onEnableCalled;
    const std::uint8_t wanted =
        live ? static_cast<std::uint8_t>(kAllPasses & ~(component._lackedPasses | component._restingPasses))
             : std::uint8_t{0};
    const std::uint8_t changed = wanted ^ component._listedPasses;
    if (!changed)
        return;
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << phase);
        if (!(changed & bit))
            continue;
        if (!(wanted & bit))
        {
            Unlist(phase, component);
            continue;
        }
        std::vector<RunEntry>& run = _runLists[phase];
        run.insert(UpperBound(run, component._order), RunEntry{component._order, &component});
        component._listedPasses |= bit;
        ++_runChanges[phase];
    }
}

void World::Unlist(int phase, Component& component)
{
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << phase);
    if (!(component._listedPasses & bit))
        return;
    std::vector<RunEntry>& run = _runLists[phase];
    const auto at = LowerBound(run, component._order);
    TETHER_ASSERT(at != run.end() && at->component == &component, "a pass list lost one of its components");
    run.erase(at);
    component._listedPasses &= static_cast<std::uint8_t>(~bit);
    ++_runChanges[phase];
}

// ---- The passes ----

namespace
{
// The entry point a pass calls.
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

// One pass over a run list, in creation order. Components made during the pass are not started, so not
// listed, until the next frame; one that leaves during the pass (disabled, destroyed, resting) is not met
// again; a started one enabled or woken during the pass runs in it when its place comes later. A component
// whose base entry point ran leaves the list for good.
template <World::Phase P> void World::RunPhase()
{
    static_assert(kFixedPhase == 0 && kUpdatePhase == 1 && kLatePhase == 2);
    constexpr std::uint8_t kBit = 1u << P;
    std::vector<RunEntry>& run = _runLists[P];
    for (std::size_t k = 0; k < run.size();)
    {
        Component& component = *run[k].component;
        const std::uint64_t changes = _runChanges[P];
        PhaseCall<P>::Run(component);
        if (_runChanges[P] == changes) [[likely]]
        {
            // The list is as it was.
            if (!(component._lackedPasses & kBit)) [[likely]]
            {
                ++k;
                continue;
            }
            component._listedPasses &= static_cast<std::uint8_t>(~kBit);
            run.erase(run.begin() + static_cast<std::ptrdiff_t>(k));
            ++_runChanges[P];
            continue;
        }
        // The call changed the list: on from the first place after this component's (its memory lives on
        // until the end of the frame, even if the call destroyed it).
        RefreshRunnable(component);
        k = static_cast<std::size_t>(UpperBound(run, component._order) - run.begin());
    }
}

template void World::RunPhase<World::kFixedPhase>();
template void World::RunPhase<World::kUpdatePhase>();
template void World::RunPhase<World::kLatePhase>();
} // namespace tether
