// World: construction, teardown and the frame. The rest of the World lives beside it, one file a concept:
//   WorldObjects.cpp       the object table: slots, creation, lookup by type and path
//   WorldActivation.cpp    active flags, enabling and disabling, Awake/OnEnable/OnDisable order
//   WorldInstantiate.cpp   copies of object trees
//   WorldDestruction.cpp   requested and immediate destroys, the end-of-frame sweep
//   WorldUpdateLists.cpp   the per-pass lists of components to call
//   WorldRoutines.cpp      staged routines
//   WorldDelayedCalls.cpp  Invoke and CancelInvoke
//
// Index
//   ---- Construction and teardown ----
//   ---- The frame ----

#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tether
{
// ---- Construction and teardown ----

World* World::FromId(std::uint32_t id)
{
    return WorldRegistry::Find(id);
}

World::World(std::uint64_t seed) : _random(seed)
{
    _slots.emplace_back(); // slot 0 is never used
    _id = WorldRegistry::Register(*this, _slots);
}

std::size_t World::NextTypeIndex(TypeFamily family)
{
    static std::atomic<std::size_t> next[2] = {0, 0}; // by TypeFamily
    return next[static_cast<std::size_t>(family)].fetch_add(1, std::memory_order_relaxed);
}

WorldSystem& World::AddSystem(std::size_t key, SystemOrder order, std::unique_ptr<WorldSystem> system)
{
    WorldSystem& added = *system;
    if (key >= _systemsByKey.size())
        _systemsByKey.resize(key + 1, nullptr);
    _systemsByKey[key] = &added;
    const auto after =
        std::upper_bound(_systems.begin(), _systems.end(), order,
                         [](SystemOrder o, const SystemEntry& entry) { return o < entry.order; });
    _systems.insert(after, SystemEntry{key, order, std::move(system)});
    _hookListsValid = 0; // it may have any hook
    ++_systemsVersion;
    return added;
}

void World::RebuildHookList(WorldSystem::Hook which)
{
    std::vector<HookEntry>& list = _hookSystems[which];
    list.clear();
    for (const SystemEntry& entry : _systems)
        if (!entry.system->Lacks(which))
            list.push_back(HookEntry{entry.system.get(), entry.key});
    _hookListsValid |= WorldSystem::BitOf(which);
    ++_systemsVersion; // a pass walking the old list (one that called into this) goes on by the systems
}

template <auto hook, WorldSystem::Hook which, class... Args> void World::CallSystems(Args... args)
{
    // The systems that may have the hook: those whose base hook ran are left out, as are, once the list is
    // rebuilt, those found without it in this pass.
    const std::uint8_t bit = WorldSystem::BitOf(which);
    if (!(_hookListsValid & bit)) [[unlikely]]
        RebuildHookList(which);
    const std::uint64_t version = _systemsVersion;
    // Walked by pointer: while the version holds, nothing has added a system or rebuilt a list (each bumps
    // it), so the list stands as it was.
    const HookEntry* at = _hookSystems[which].data();
    const HookEntry* const end = at + _hookSystems[which].size();
    for (; at != end; ++at)
    {
        WorldSystem* system = at->system;
        const std::size_t key = at->key;
        (system->*hook)(args...);
        if (_systemsVersion == version) [[likely]]
        {
            if (system->Lacks(which)) [[unlikely]]
                _hookListsValid &= static_cast<std::uint8_t>(~bit); // rebuilt for the next pass
            continue;
        }
        // A system created (or installed) during the call took its place, maybe before this one, and the
        // lists are to be rebuilt: go on after this one's place through all of them (one created during a
        // later call is met the same way).
        const auto placeAfter = [this](std::size_t placed)
        {
            std::size_t i = 0;
            while (i < _systems.size() && _systems[i].key != placed)
                ++i;
            return i + 1;
        };
        for (std::size_t i = placeAfter(key); i < _systems.size(); ++i)
        {
            WorldSystem* next = _systems[i].system.get();
            if (next->Lacks(which))
                continue;
            const std::uint64_t before = _systemsVersion;
            const std::size_t nextKey = _systems[i].key;
            (next->*hook)(args...);
            if (_systemsVersion != before)
                i = placeAfter(nextKey) - 1;
        }
        return;
    }
}

World::~World()
{
    _tearingDown = true;
    // Routines first: their frames may hold Routines of their own.
    while (!_routines.empty())
        KillRoutine(_routines.begin()->first);
    // Every root with its tree; an index loop, since OnDestroy handlers may still create objects.
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (GameObject* object = _objects[i].get();
            object && !object->_destroying && !object->GetTransform().Parent())
            DestroyNow(*object);
    while (!_routines.empty())
        KillRoutine(_routines.begin()->first);
    _invokes.clear();
    _timedDestroys.clear();
    _destroyQueue.clear();
    _startQueue.clear();
    _components.clear();
    _componentsByType.clear();
    for (auto& list : _runLists)
        list.clear();
    _deadComponents.clear();
    _deadObjects.clear();
    _objects.clear();
    _locals.clear();
    while (!_systems.empty())
    {
        // Out of both lists before it goes, as a system's destructor may look up the others.
        std::unique_ptr<WorldSystem> last = std::move(_systems.back().system);
        _systemsByKey[_systems.back().key] = nullptr;
        _systems.pop_back();
        last.reset();
    }
    WorldRegistry::Unregister(_id);
}

// ---- The frame ----

void World::Frame(float realDeltaTime)
{
    // 1. Time
    ++_time.FrameCount;
    _time.UnscaledDeltaTime = realDeltaTime;
    _time.UnscaledTime += realDeltaTime;
    _time.DeltaTime = std::min(realDeltaTime, _time.MaximumDeltaTime) * _time.TimeScale;
    _time.ScaledTime += _time.DeltaTime;

    // 2. Physics
    RunPhysicsSteps();

    // 3. Input
    CallSystems<&WorldSystem::OnInput, WorldSystem::kInputHook>();

    // 4. Start, then Update (components added during the pass wait for the next frame)
    RunStarts();
    RunPhase<kUpdatePhase>();

    // 5. Routines, delayed calls, tweens
    ResumeRoutines(false);
    FireInvokes();
    CallSystems<&WorldSystem::OnAfterUpdate, WorldSystem::kAfterUpdateHook>();

    // 6. LateUpdate
    RunPhase<kLatePhase>();

    // 7. Render
    CallSystems<&WorldSystem::OnRender, WorldSystem::kRenderHook>();

    // 8. End of frame
    SweepDestroyed();
    ResumeRoutines(true);
    SweepDestroyed(); // what end-of-frame routines destroyed goes now too, before the next frame
    CallSystems<&WorldSystem::OnEndOfFrame, WorldSystem::kEndOfFrameHook>();
    CompactLists();
    _deadComponents.clear();
    _deadObjects.clear();
}

void World::RunPhysicsSteps()
{
    if (_time.FixedDeltaTime <= 0.0f)
        return;
    // Counted in steps: a frame owes DeltaTime / FixedDeltaTime of them. When TimeScale and FixedDeltaTime
    // change together the steps per real second stay the same, and the partial step carried over keeps
    // its meaning across the change (a count in seconds would burst or stall right after it).
    _accumulator += static_cast<double>(_time.DeltaTime) / static_cast<double>(_time.FixedDeltaTime);
    // A tiny tolerance keeps a frame of exactly one step from being lost to rounding; the remainder is
    // carried exactly, so it never drifts.
    constexpr double kTolerance = 1e-6;
    int steps = 0;
    while (_accumulator >= 1.0 - kTolerance)
    {
        if (steps == _time.MaxPhysicsStepsPerFrame)
        {
            _accumulator -= std::floor(_accumulator); // too far behind: drop the backlog rather than spiral
            break;
        }
        _time.InFixedStep = true;
        const float step = _time.FixedDeltaTime;
        RunPhase<kFixedPhase>();
        CallSystems<&WorldSystem::OnPhysicsStep, WorldSystem::kPhysicsStepHook>(step);
        _time.FixedTime += step;
        _accumulator -= 1.0;
        _time.InFixedStep = false;
        ++steps;
    }
}

void World::RunStarts()
{
    if (_startQueue.empty())
        return;
    std::vector<Handle> queue;
    queue.reserve(_startQueue.size());
    for (Component* component : _startQueue)
        queue.push_back(component->GetHandle());
    _startQueue.clear();
    for (Handle handle : queue)
    {
        auto* component = static_cast<Component*>(Resolve(handle));
        if (!component)
            continue;
        component->_startQueued = false;
        if (component->_started)
            continue;
        if (!component->_onEnableCalled)
            continue; // disabled again before its first frame: Start waits for the next enable
        component->_started = true;
        RefreshRunnable(*component);
        component->Start();
    }
}

void World::ApplicationPause(bool paused)
{
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component* component = _components[i]; component && component->_onEnableCalled)
            component->OnApplicationPause(paused);
}

void World::ApplicationQuit()
{
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component* component = _components[i]; component && component->_onEnableCalled)
            component->OnApplicationQuit();
}
} // namespace tether
