/*
 * Turns a callback into a coroutine that a component runs.
 */
#include "game/core/DelayedCall.h"

#include "engine/core/Component.h"

namespace tether
{
RoutineId DelayedCall::Invoke(Component& component, std::function<void()> action, float time)
{
    return component.StartRoutine(ExecuteAfterTime(std::move(action), time));
}

// Taken by value, so the coroutine frame owns the action across the wait.
Routine DelayedCall::ExecuteAfterTime(std::function<void()> action, float delay)
{
    co_await Seconds(delay);
    action();
}
} // namespace tether
