#pragma once
// The start of every benchmark program's main: the benchmarks the command line asks for, run as
// BENCHMARK_MAIN runs them, before the program prints its own summary of figures beside their goals.

#include <benchmark/benchmark.h>

namespace tether::bench
{
// False, after the library has named it, when an argument is not the library's.
inline bool RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}
} // namespace tether::bench
