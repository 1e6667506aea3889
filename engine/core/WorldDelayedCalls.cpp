// World: delayed calls. Invoke calls an operation registered by name after some scaled seconds;
// InvokeRepeating calls it again every interval; CancelInvoke cancels every pending call of a name.

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
void World::Invoke(Component& owner, std::string_view method, float seconds)
{
    _invokes.push_back(
        InvokeEntry{owner.GetHandle(), std::string(method), _time.ScaledTime + seconds, ++_invokeSequence});
}

void World::InvokeRepeating(Component& owner, std::string_view method, float delay, float interval)
{
    TETHER_ASSERT(interval > 0.0f,
                  "InvokeRepeating needs an interval above 0 seconds (use Invoke for one call)");
    const double first = _time.ScaledTime + std::max(delay, 0.0f);
    _invokes.push_back(
        InvokeEntry{owner.GetHandle(), std::string(method), first, ++_invokeSequence, interval});
    if (delay > 0.0f)
        return;
    // The first firing at once: the entry is already due, so fire it here rather than at the end of Update.
    _invokes.back().due += interval;
    if (!InvokeMethod(owner, method))
        _log.Warning("Invoke: {} has no described method \"{}\"", owner.TypeName(), method);
}

void World::CancelInvoke(const Component& owner, std::string_view method)
{
    std::erase_if(_invokes, [&](const InvokeEntry& e)
                  { return e.owner == owner.GetHandle() && (method.empty() || e.method == method); });
}

bool World::IsInvoking(const Component& owner, std::string_view method) const
{
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const InvokeEntry& e)
                       { return e.owner == owner.GetHandle() && (method.empty() || e.method == method); });
}

void World::FireInvokes()
{
    // Due calls fire in order of due time, then of request. Each is looked up again right before it
    // fires, so that an earlier call can still cancel it; calls requested meanwhile wait for a later frame.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const InvokeEntry& entry : _invokes)
        if (entry.due <= _time.ScaledTime)
            due.emplace_back(entry.due, entry.sequence);
    if (due.empty())
        return;
    std::sort(due.begin(), due.end());
    for (const auto& [time, sequence] : due)
    {
        auto found = std::find_if(_invokes.begin(), _invokes.end(),
                                  [&](const InvokeEntry& e) { return e.sequence == sequence; });
        if (found == _invokes.end())
            continue; // cancelled by an earlier call
        const InvokeEntry entry = std::move(*found);
        _invokes.erase(found);
        auto* owner = static_cast<Component*>(Resolve(entry.owner));
        if (!owner || owner->_destroying || !owner->GetGameObject().ActiveInHierarchy())
            continue;
        if (entry.interval > 0.0)
        {
            // Re-armed before the call, so that the call may cancel it. Beats missed in a long frame are
            // skipped, not fired together.
            InvokeEntry next = entry;
            while (next.due <= _time.ScaledTime)
                next.due += next.interval;
            _invokes.push_back(std::move(next));
        }
        if (!InvokeMethod(*owner, entry.method))
            _log.Warning("Invoke: {} has no described method \"{}\"", owner->TypeName(), entry.method);
    }
}
} // namespace tether
