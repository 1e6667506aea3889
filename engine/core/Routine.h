#pragma once
// Staged routines: C++20 coroutines that run across frames.
//
//     Routine GameManager::StartLevelRoutine(bool needToLoadLevel)
//     {
//         ...first step, runs inside StartRoutine...
//         co_await EndOfFrame();
//         ...second step, after this frame's destructions...
//     }
//     StartRoutine(StartLevelRoutine(true));
//
// A routine belongs to the component that started it and ends, without resuming, when that component's
// object is deactivated or destroyed. A routine may use its owner's `this` (the owner outlives every
// resumption); any other raw pointer must be fetched again from a Ref after each co_await.
// Awaiting another Routine starts it with the same owner and resumes when it has finished.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace tether
{
class World;

struct RoutineId
{
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

enum class RoutineWait
{
    Running,
    EndOfFrame,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    Child,
};

class Routine
{
public:
    struct promise_type
    {
        World* world = nullptr;
        RoutineId id;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Kept, and rethrown by the World once this step of the routine returns: an asset that fails to
        // load inside a routine ends the run with its message, as it would outside one.
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            if (_handle)
                _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (_handle)
            _handle.destroy();
    }

    // Gives the coroutine to the World, which then owns it.
    Handle Release() { return std::exchange(_handle, {}); }

    // co_await on a child routine: starts it under the same owner (its first step runs at once) and
    // resumes the awaiting routine as soon as the child has finished, in the same step of the frame.
    bool await_ready() const noexcept { return !_handle; }
    bool await_suspend(Handle parent); // false when the child finished within its first step
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

namespace detail
{
struct RoutineAwait
{
    RoutineWait wait;
    double seconds = 0.0;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes after this frame's destructions (end of frame).
inline detail::RoutineAwait EndOfFrame()
{
    return {RoutineWait::EndOfFrame};
}
// Resumes in the next frame, after its updates.
inline detail::RoutineAwait NextFrame()
{
    return {RoutineWait::NextFrame};
}
// Resumes once `seconds` of scaled game time have passed (never in the same frame).
inline detail::RoutineAwait Seconds(double seconds)
{
    return {RoutineWait::ScaledSeconds, seconds};
}
// Resumes once `seconds` of real time have passed, whatever the time scale.
inline detail::RoutineAwait RealSeconds(double seconds)
{
    return {RoutineWait::RealSeconds, seconds};
}
} // namespace tether
