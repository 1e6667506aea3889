#pragma once
// Counts every heap allocation of the benchmark program that includes this header, so that a benchmark can
// report how many a call makes. It replaces the global operator new and delete: include it from the one
// source file of a benchmark program only.

#include <atomic>
#include <cstdlib>
#include <new>

namespace tether::bench
{
inline std::atomic<long long> gAllocations{0};
inline std::atomic<long long> gAllocatedBytes{0};
} // namespace tether::bench

void* operator new(std::size_t size)
{
    tether::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    tether::bench::gAllocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// GCC reads free() inside a replaced operator delete as a mismatch; it is the matching release here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop
