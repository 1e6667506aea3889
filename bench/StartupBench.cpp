// Start-up of the executable, as a player's shell sees it: runs of a fresh process, wall time from
// posix_spawn.
//
//   HeadlessToFirstFrame `tether --headless --frames 1 --data-dir <fresh dir> --log /dev/null` with its state
//                        hashes on a pipe: the time until the first frame's line arrives (the loader, main,
//                        the main scene and the first frame; the hash line is written at the frame's end).
//                        Median and p90 of the runs. Goal: <= 10 ms.
//   HeadlessToFirstFrameOn2Cpus  the same runs with the child allowed two CPUs (the first two this program
//                        may use), as on the 2-core machine the goal is judged on: a helper thread of the
//                        run then shares them with the main thread. Informative.
//   HeadlessFirstFrame   the same run without the hashes, to the end of waitpid: the first frame, the quit
//                        that saves (waiting for the save to reach the disk) and the exit. An upper bound.
//   HeadlessPlayerFolder the same run without --data-dir, XDG_DATA_HOME pointing at a fresh folder: the
//                        player's data folder comes from SDL's preference path, so this run loads the window
//                        module and SDL (informative: what a headless run pays for SDL).
//   EmptyProgram         an empty main() linked exactly as tether is (same shared libraries, same archives,
//                        exported symbols): the floor the loader alone sets.
//
// The executable measured is TETHER_EXE, or $TETHER_STARTUP_EXE when set (to measure another build). After
// the runs each figure is printed beside its goal. The machine is shared: compare figures of one run.

#include "BenchMain.h"
#include "ChildRun.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using tether::bench::ChildRun;
using tether::bench::RunChild;

constexpr int kRuns = 100;
constexpr double kGoalMs = 10.0;

std::string Executable()
{
    const char* other = std::getenv("TETHER_STARTUP_EXE");
    return other && *other ? other : TETHER_EXE;
}

// The child's descriptor a watched run writes its first line to (given as /dev/fd/3 on its command line).
constexpr int kWatchedDescriptor = 3;

// Runs args with extra "NAME=value" environment entries and returns its wall time in seconds; a failed
// spawn or a non-zero exit stops the benchmark with an error. With `firstLine`, descriptor 3 of the child is
// a pipe, and *firstLine is the time until its first line break arrived (the whole run when none did).
double TimedRun(benchmark::State& state, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnvironment, double* firstLine = nullptr)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    const ChildRun run = RunChild(args, environment, firstLine ? kWatchedDescriptor : -1, "\n");
    if (firstLine)
        *firstLine = run.mark.value_or(run.seconds);
    if (!run.started)
        state.SkipWithError(("cannot start " + args[0]).c_str());
    else if (!run.exitedZero)
        state.SkipWithError((args[0] + " did not exit with status 0").c_str());
    return run.seconds;
}

// Median and p90 of each benchmark's runs, in milliseconds, for the summary.
struct Spread
{
    double median = 0.0;
    double p90 = 0.0;
};
std::map<std::string, Spread>& Results()
{
    static std::map<std::string, Spread> results;
    return results;
}

void Record(benchmark::State& state, const std::string& name, std::vector<double> seconds)
{
    if (seconds.empty())
        return;
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&seconds](double fraction)
    { return seconds[static_cast<std::size_t>(fraction * static_cast<double>(seconds.size() - 1) + 0.5)]; };
    const Spread spread{at(0.5) * 1e3, at(0.9) * 1e3};
    state.counters["median_ms"] = spread.median;
    state.counters["p90_ms"] = spread.p90;
    Results()[name] = spread;
}

// Runs args kRuns times, each with a fresh scratch folder (made and removed outside the timing) whose
// path replaces "{dir}" in args and in the environment entries.
void RunEach(benchmark::State& state, const std::string& name, const std::vector<std::string>& args,
             const std::vector<std::string>& environment = {}, bool toFirstLine = false)
{
    const fs::path root = fs::temp_directory_path() / ("tether-startup-" + std::to_string(::getpid()));
    const auto expand = [&root](std::vector<std::string> texts)
    {
        for (std::string& text : texts)
            if (const std::size_t at = text.find("{dir}"); at != std::string::npos)
                text.replace(at, 5, root.string());
        return texts;
    };
    std::vector<double> seconds;
    for (auto _ : state)
    {
        fs::remove_all(root);
        fs::create_directories(root);
        double firstLine = 0.0;
        double wall = TimedRun(state, expand(args), expand(environment), toFirstLine ? &firstLine : nullptr);
        if (toFirstLine)
            wall = firstLine;
        state.SetIterationTime(wall);
        seconds.push_back(wall);
    }
    fs::remove_all(root);
    if (!state.error_occurred()) // a run that failed has no figure (its time is not a start-up)
        Record(state, name, seconds);
}

// The runs to the first frame's hash line, recorded under name.
void ToFirstFrame(benchmark::State& state, const std::string& name)
{
    RunEach(state, name,
            {Executable(), "--headless", "--frames", "1", "--data-dir", "{dir}/data", "--log", "/dev/null",
             "--state-hashes", "/dev/fd/" + std::to_string(kWatchedDescriptor)},
            {}, true);
}

void HeadlessToFirstFrame(benchmark::State& state)
{
    ToFirstFrame(state, "HeadlessToFirstFrame");
}

// While it lives, this program (and so every child it spawns) may use only the first two of its CPUs.
class TwoCpus
{
public:
    TwoCpus()
    {
        CPU_ZERO(&_all);
        if (sched_getaffinity(0, sizeof _all, &_all) != 0 || CPU_COUNT(&_all) <= 2)
            return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
            if (CPU_ISSET(cpu, &_all))
            {
                CPU_SET(cpu, &two);
                ++kept;
            }
        _restrict = sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoCpus()
    {
        if (_restrict)
            sched_setaffinity(0, sizeof _all, &_all);
    }
    TwoCpus(const TwoCpus&) = delete;
    TwoCpus& operator=(const TwoCpus&) = delete;

private:
    cpu_set_t _all;
    bool _restrict = false;
};

void HeadlessToFirstFrameOn2Cpus(benchmark::State& state)
{
    const TwoCpus two;
    ToFirstFrame(state, "HeadlessToFirstFrameOn2Cpus");
}

void HeadlessFirstFrame(benchmark::State& state)
{
    RunEach(state, "HeadlessFirstFrame",
            {Executable(), "--headless", "--frames", "1", "--data-dir", "{dir}/data", "--log", "/dev/null"});
}

void HeadlessPlayerFolder(benchmark::State& state)
{
    RunEach(state, "HeadlessPlayerFolder",
            {Executable(), "--headless", "--frames", "1", "--log", "/dev/null"}, {"XDG_DATA_HOME={dir}/xdg"});
}

void EmptyProgram(benchmark::State& state)
{
    RunEach(state, "EmptyProgram", {TETHER_STARTUP_FLOOR});
}

BENCHMARK(HeadlessToFirstFrame)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HeadlessToFirstFrameOn2Cpus)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HeadlessFirstFrame)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HeadlessPlayerFolder)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyProgram)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintSummary()
{
    const std::map<std::string, Spread>& results = Results();
    std::printf("\nStart-up of %s (wall time from the spawn, %d runs each)\n", Executable().c_str(), kRuns);
    for (const auto& [name, spread] : results)
    {
        const bool goal = name == "HeadlessToFirstFrame";
        std::printf("  %-27s median %6.2f ms  p90 %6.2f ms%s\n", name.c_str(), spread.median, spread.p90,
                    goal ? (spread.p90 <= kGoalMs ? "  (goal <= 10 ms: met)" : "  (goal <= 10 ms: not met)")
                         : "");
    }
    const auto run = results.find("HeadlessToFirstFrame");
    if (run == results.end())
        std::printf("  HeadlessToFirstFrame        no figure: its runs failed  (goal <= 10 ms: not met)\n");
    const auto floor = results.find("EmptyProgram");
    if (run != results.end() && floor != results.end())
        std::printf("  our own work (median over the floor): %.2f ms\n",
                    run->second.median - floor->second.median);
}
} // namespace

int main(int argc, char** argv)
{
    if (!tether::bench::RunBenchmarks(argc, argv))
        return 1;
    PrintSummary();
    return 0;
}
