// LevelGenerator::GenerateLevel in the real main scene with the shipped segments, for levels 10, 100 and
// 1000: the whole call (the shell and its rig created, the pick, every segment copy instantiated and
// placed), in wall time, with the heap allocations and bytes it makes. Tearing the level down again is
// left out of the timing. Goal: <= 10 ms for level 100.

#include "AllocationCounter.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelManager.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tether;
using bench::gAllocatedBytes;
using bench::gAllocations;

void GenerateLevel(benchmark::State& state)
{
    static const bool registered = []
    {
        RegisterAllTypes();
        Resources::SetDefaultRoot(TETHER_ASSETS_DIR);
        return true;
    }();
    benchmark::DoNotOptimize(registered);
    const int level = static_cast<int>(state.range(0));
    World world(1);
    world.GetLog().SetQuiet(true);
    world.GetLog().SetKeepLines(false);
    Resources::LoadScene(world, "main");
    LevelGenerator& generator = LevelGenerator::Instance(world);
    std::int64_t allocations = 0;
    std::int64_t bytes = 0;
    std::int64_t segments = 0;
    for (auto _ : state)
    {
        const std::int64_t allocationsBefore = gAllocations.load();
        const std::int64_t bytesBefore = gAllocatedBytes.load();
        LevelManager& generated = generator.GenerateLevel(level);
        allocations += gAllocations.load() - allocationsBefore;
        bytes += gAllocatedBytes.load() - bytesBefore;
        state.PauseTiming();
        segments += generated.GetTransform().ChildCount();
        world.DestroyImmediate(generated.GetGameObject());
        state.ResumeTiming();
    }
    const auto perCall = [&state](std::int64_t total)
    { return static_cast<double>(total) / static_cast<double>(state.iterations()); };
    state.counters["allocs"] = perCall(allocations);
    state.counters["kbytes"] = perCall(bytes) / 1024.0;
    state.counters["children"] = perCall(segments); // segments, plus the shell's own children and rig
}
BENCHMARK(GenerateLevel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
