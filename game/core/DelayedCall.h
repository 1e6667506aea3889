#pragma once
// A delayed call on a component: a staged routine that waits some seconds of scaled time, then runs an
// action once. It belongs to the component, so deactivating or destroying its object before the wait
// ends drops the action; slow motion stretches the wait and a time scale of 0 holds it.
//
//     DelayedCall::Invoke(*this, [this] { _canSelect = true; }, 0.3f);

#include "engine/core/Routine.h"

#include <functional>

namespace tether
{
class Component;

class DelayedCall
{
public:
    // Starts ExecuteAfterTime(action, time) on component.
    static RoutineId Invoke(Component& component, std::function<void()> action, float time);
    // The routine itself, not started.
    static Routine ExecuteAfterTime(std::function<void()> action, float delay);
};
} // namespace tether
