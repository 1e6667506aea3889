#pragma once
// The CPU time of the calling thread: what a cost measured on a shared machine should count (the time
// other threads and processes take is left out).

#include <ctime>

namespace tether
{
// Seconds of CPU time the calling thread has used.
inline double ThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
} // namespace tether
