// Player-data writes as the frame thread sees them, in a real data folder under the temporary folder:
//
//   SaveQueued       the frame thread's CPU time for one save (WriteTextAtomic of a save-sized record):
//   queued to
//                    the writer thread, which is woken; the write itself is flushed outside the timing
//   AppendQueued     the same for one analytics line (AppendText)
//   SaveCarriedOut   one save and Flush, in wall time: the whole atomic replace with its fsyncs, which the
//                    frame thread used to wait for at every coin and every win
//
// After the runs a line gives the frame thread's share of a save, SaveQueued over SaveCarriedOut
// (goal <= 0.1: the fsyncs stay off the frame).

#include "BenchMain.h"
#include "engine/core/ThreadClock.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"

#include <fmt/format.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace tether;
namespace fs = std::filesystem;

namespace
{
const std::string kSave(320, 'Q'); // a save is a few hundred bytes of base64
const std::string kLine = "{\"event\":\"level_finished\",\"won\":true,\"score\":1.0,\"level\":\"3\"}\n";

double gQueuedSaveMicros = 0.0;
double gCarriedOutSaveMicros = 0.0;

struct Folder
{
    fs::path dir = fs::temp_directory_path() / fmt::format("tether-bench-storage-{}", ::getpid());
    World world{1};
    Storage& storage = world.GetSystem<Storage>();

    Folder()
    {
        fs::remove_all(dir);
        world.GetLog().SetQuiet(true);
        storage.SetDataDirectory(dir);
    }
    ~Folder()
    {
        storage.Flush();
        fs::remove_all(dir);
    }
};

// The calling thread's CPU time of write(), each one carried out before the next (the writer idle, as
// between a frame's saves).
template <class Write> double QueuedCall(benchmark::State& state, Folder& folder, Write write)
{
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        benchmark::DoNotOptimize(write());
        const double call = ThreadCpuSeconds() - start;
        state.SetIterationTime(call);
        seconds += call;
        if (!folder.storage.Flush())
            state.SkipWithError("a write failed");
    }
    return seconds * 1e6 / static_cast<double>(state.iterations());
}

void SaveQueued(benchmark::State& state)
{
    Folder folder;
    gQueuedSaveMicros =
        QueuedCall(state, folder, [&] { return folder.storage.WriteTextAtomic("qvpp", kSave, "bench"); });
}
BENCHMARK(SaveQueued)->UseManualTime()->Unit(benchmark::kMicrosecond);

void AppendQueued(benchmark::State& state)
{
    Folder folder;
    QueuedCall(state, folder, [&] { return folder.storage.AppendText("analytics.jsonl", kLine, "bench"); });
}
BENCHMARK(AppendQueued)->UseManualTime()->Unit(benchmark::kMicrosecond);

void SaveCarriedOut(benchmark::State& state)
{
    Folder folder;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        folder.storage.WriteTextAtomic("qvpp", kSave, "bench");
        if (!folder.storage.Flush())
            state.SkipWithError("a write failed");
    }
    gCarriedOutSaveMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
}
BENCHMARK(SaveCarriedOut)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!tether::bench::RunBenchmarks(argc, argv))
        return 1;
    if (gQueuedSaveMicros > 0.0 && gCarriedOutSaveMicros > 0.0)
        std::printf("save on the frame thread: %.1f us of %.1f us carried out: %.3f (goal <= 0.1)\n",
                    gQueuedSaveMicros, gCarriedOutSaveMicros, gQueuedSaveMicros / gCarriedOutSaveMicros);
    return 0;
}
