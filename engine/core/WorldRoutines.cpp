// World: staged routines (C++20 coroutines started with StartRoutine), their waits and their ends.

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>
#include <limits>

namespace tether
{
// Each routine is an entry keyed by a never-reused id. A routine awaiting a child records it, and the
// child records its parent, so the parent resumes the moment the child finishes. Killing a routine
// destroys its coroutine frame without resuming it; one killed while it runs is destroyed as soon as
// its current step returns.

bool Routine::await_suspend(Handle parent)
{
    World* world = parent.promise().world;
    TETHER_ASSERT(world != nullptr,
                  "co_await of a Routine must happen inside a routine started by StartRoutine");
    return world->AwaitChild(parent.promise().id, std::move(*this));
}

void detail::RoutineAwait::await_suspend(Routine::Handle handle) const
{
    World* world = handle.promise().world;
    TETHER_ASSERT(world != nullptr, "routine awaits must happen inside a routine started by StartRoutine");
    world->SuspendRoutine(handle.promise().id, wait, seconds);
}

RoutineId World::StartRoutine(Component& owner, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    if (_tearingDown || owner._destroying || owner.GetGameObject()._destroying ||
        !owner.GetGameObject().ActiveInHierarchy())
    {
        handle.destroy(); // like a routine started on an inactive object: it never runs
        return {};
    }
    const std::uint64_t id = _nextRoutineId++;
    handle.promise().world = this;
    handle.promise().id = RoutineId{id};
    RoutineEntry entry;
    entry.handle = handle;
    entry.owner = owner.GetHandle();
    entry.frame = _time.FrameCount;
    _routines.emplace(id, entry);
    _routinesChanged = true;
    ResumeRoutine(id);
    return RoutineId{id};
}

void World::SuspendRoutine(RoutineId id, RoutineWait wait, double seconds)
{
    _routinesChanged = true;
    auto found = _routines.find(id.value);
    TETHER_ASSERT(found != _routines.end(),
                  "routine awaits must happen inside a routine started by StartRoutine");
    RoutineEntry& entry = found->second;
    entry.wait = wait;
    entry.frame = _time.FrameCount;
    if (wait == RoutineWait::ScaledSeconds)
        entry.due = _time.ScaledTime + seconds;
    else if (wait == RoutineWait::RealSeconds)
        entry.due = _time.UnscaledTime + seconds;
}

bool World::AwaitChild(RoutineId parent, Routine child)
{
    _routinesChanged = true;
    auto found = _routines.find(parent.value);
    TETHER_ASSERT(found != _routines.end(), "co_await of a Routine must happen inside a started routine");
    found->second.wait = RoutineWait::Child;
    found->second.frame = _time.FrameCount;
    found->second.child = 0;
    auto* owner = static_cast<Component*>(Resolve(found->second.owner));
    if (found->second.killed || !owner)
        return true; // stays suspended; it is destroyed once this step returns

    Routine::Handle handle = child.Release();
    const std::uint64_t childId = _nextRoutineId++;
    handle.promise().world = this;
    handle.promise().id = RoutineId{childId};
    RoutineEntry entry;
    entry.handle = handle;
    entry.owner = found->second.owner;
    entry.frame = _time.FrameCount;
    entry.parent = parent.value;
    _routines.emplace(childId, entry);
    ResumeRoutine(childId); // its first step, now

    // ResumeRoutine may have touched the map; look the parent up again.
    auto again = _routines.find(parent.value);
    if (again == _routines.end())
        return true;
    if (!_routines.contains(childId))
    {
        again->second.wait = RoutineWait::Running;
        return again->second.killed; // finished at once: carry on, unless stopped meanwhile
    }
    again->second.child = childId;
    return true;
}

void World::ResumeRoutine(std::uint64_t id)
{
    _routinesChanged = true;
    auto found = _routines.find(id);
    if (found == _routines.end())
        return;
    RoutineEntry& entry = found->second;
    auto* owner = static_cast<Component*>(Resolve(entry.owner));
    if (!owner || owner->_destroying || !owner->GetGameObject().ActiveInHierarchy() ||
        owner->GetGameObject()._destroying)
    {
        KillRoutine(id);
        return;
    }
    entry.wait = RoutineWait::Running;
    entry.running = true;
    ++entry.resumes;
    Routine::Handle handle = entry.handle;
    handle.resume();
    if (std::exception_ptr error = handle.promise().error)
    {
        // The routine ended by throwing: it is gone with the routines awaiting it (the error is theirs too),
        // and the error goes on to whoever runs the frame.
        for (std::uint64_t ended = id; ended != 0;)
        {
            auto thrown = _routines.find(ended);
            // A parent in the middle of its own step started this child there: the error passes into that
            // step, and the parent's own resume ends it.
            if (thrown == _routines.end() || (ended != id && thrown->second.running))
                break;
            const std::uint64_t parent = thrown->second.parent;
            thrown->second.running = false;
            KillRoutine(ended);
            ended = parent;
        }
        std::rethrow_exception(error);
    }
    auto after = _routines.find(id);
    if (after == _routines.end())
        return;
    after->second.running = false;
    if (!after->second.killed && !handle.done())
        return;
    const bool finished = !after->second.killed;
    const std::uint64_t parent = after->second.parent;
    _routines.erase(after);
    handle.destroy();
    if (!finished || parent == 0)
        return;
    // A parent waiting on this child goes on right away, within the same step of the frame.
    auto waiting = _routines.find(parent);
    if (waiting != _routines.end() && waiting->second.wait == RoutineWait::Child &&
        waiting->second.child == id && !waiting->second.running)
        ResumeRoutine(parent);
}

void World::KillRoutine(std::uint64_t id)
{
    _routinesChanged = true;
    auto found = _routines.find(id);
    if (found == _routines.end())
        return;
    if (found->second.running)
    {
        found->second.killed = true; // destroyed once its current step returns
        return;
    }
    const std::uint64_t child = found->second.wait == RoutineWait::Child ? found->second.child : 0;
    Routine::Handle handle = found->second.handle;
    _routines.erase(found);
    handle.destroy();
    if (child != 0)
        KillRoutine(child); // a child is part of the routine that awaits it
}

void World::StopRoutine(RoutineId id)
{
    KillRoutine(id.value);
}

void World::StopAllRoutines(const Component& owner)
{
    std::vector<std::uint64_t> ids;
    for (const auto& [id, entry] : _routines)
        if (entry.owner == owner.GetHandle())
            ids.push_back(id);
    for (std::uint64_t id : ids)
        KillRoutine(id);
}

void World::ResumeRoutines(bool endOfFrame)
{
    struct Ready
    {
        std::uint64_t id;
        std::uint64_t resumes;
    };
    if (!_routinesChanged)
    {
        // Nothing changed since the last look: only a wait for this pass or a due time now reached can
        // have come due (a child's end, a start or a new wait would have changed something).
        const RoutineOutlook& seen = _routineOutlook;
        if (endOfFrame
                ? !seen.endOfFrame
                : !seen.nextFrame && _time.ScaledTime < seen.scaledDue && _time.UnscaledTime < seen.realDue)
            return;
    }
    constexpr double kNever = std::numeric_limits<double>::infinity();
    RoutineOutlook outlook{false, false, kNever, kNever};
    std::vector<Ready> ready;
    for (const auto& [id, entry] : _routines)
    {
        bool due = false;
        switch (entry.wait)
        {
            case RoutineWait::EndOfFrame:
                due = endOfFrame;
                outlook.endOfFrame = true;
                break;
            case RoutineWait::NextFrame:
                due = !endOfFrame && entry.frame < _time.FrameCount;
                outlook.nextFrame = true;
                break;
            case RoutineWait::ScaledSeconds:
                due = !endOfFrame && entry.frame < _time.FrameCount && _time.ScaledTime >= entry.due;
                outlook.scaledDue = std::min(outlook.scaledDue, entry.due);
                break;
            case RoutineWait::RealSeconds:
                due = !endOfFrame && entry.frame < _time.FrameCount && _time.UnscaledTime >= entry.due;
                outlook.realDue = std::min(outlook.realDue, entry.due);
                break;
            case RoutineWait::Child:
                due = !entry.running && !_routines.contains(entry.child); // its child was stopped
                break;
            case RoutineWait::Running:
                break;
        }
        if (due)
            ready.push_back(Ready{id, entry.resumes});
    }
    _routineOutlook = outlook;
    _routinesChanged = false; // until a resume below changes something
    // Each ready routine resumes once, in start order. One stopped by an earlier one in this pass is
    // simply gone; one that another already resumed (a parent whose child finished) waits anew.
    for (const Ready& r : ready)
    {
        auto found = _routines.find(r.id);
        if (found != _routines.end() && found->second.resumes == r.resumes)
            ResumeRoutine(r.id);
    }
}
} // namespace tether
