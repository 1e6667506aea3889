/*
 * Forwards a component's requests to its GameObject or to the World, which carries out enabling,
 * routines and delayed calls. Most of these need the component to be attached first; SetResting
 * also works before that.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace tether
{
Transform& Component::GetTransform() const
{
    return _gameObject->GetTransform();
}
const std::string& Component::GetName() const
{
    return _gameObject->GetName();
}

void Component::SetEnabled(bool enabled)
{
    GetWorld().SetComponentEnabled(*this, enabled);
}

void Component::SetResting(Pass pass, bool resting)
{
    const std::uint8_t bit = PassBit(pass);
    // An unchanged choice stops here, so repeated calls cost no World refresh.
    if (resting == static_cast<bool>(_restingPasses & bit))
        return;
    // Only this pass's bit changes: resting from Update (bit 2) while already resting from
    // FixedUpdate (bit 1) gives 3, and waking Update gives 1 again.
    _restingPasses = static_cast<std::uint8_t>(resting ? _restingPasses | bit : _restingPasses & ~bit);
    if (_gameObject) // attached: otherwise the World reads the choice when it lists the component
        GetWorld().RefreshRunnable(*this);
}

bool Component::IsActiveAndEnabled() const
{
    // Resting plays no part: a component resting from every pass still counts as enabled.
    return _enabled && _gameObject->ActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine)
{
    return GetWorld().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id)
{
    GetWorld().StopRoutine(id);
}
void Component::StopAllRoutines()
{
    GetWorld().StopAllRoutines(*this);
}
void Component::Invoke(std::string_view method, float seconds)
{
    GetWorld().Invoke(*this, method, seconds);
}
void Component::InvokeRepeating(std::string_view method, float delay, float interval)
{
    GetWorld().InvokeRepeating(*this, method, delay, interval);
}
void Component::CancelInvoke(std::string_view method)
{
    GetWorld().CancelInvoke(*this, method);
}
void Component::CancelInvoke()
{
    GetWorld().CancelInvoke(*this, "");
}
bool Component::IsInvoking(std::string_view method) const
{
    return GetWorld().IsInvoking(*this, method);
}
} // namespace tether
