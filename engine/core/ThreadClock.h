#pragma once
// The CPU time of the calling thread: what a cost measured on a shared machine should count (the time
// other threads and processes take is left out). And a monotonic clock for timing short spans inside a
// run: the thread clock is a system call (about half a microsecond a pair here, and the kernel entry
// slows the code after it), the monotonic one is read in user space.

#include <ctime>

namespace tether
{
// Seconds on one of the system's clocks.
inline double ClockSeconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Seconds of CPU time the calling thread has used.
inline double ThreadCpuSeconds()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Seconds of a monotonic wall clock (time others take counts too: keep the spans short).
inline double MonotonicSeconds()
{
    return ClockSeconds(CLOCK_MONOTONIC);
}
} // namespace tether
