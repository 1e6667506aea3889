// Loading, as the game does it:
//
//   LevelLoad/<level>   the load of one level from a running main scene (the first level loaded, the
//                       menu up), as GameManager loads it when a level starts: an authored level's template
//                       read from its JSON and instantiated, or for a generated level GenerateLevel (the
//                       shell and the segments read, the pick, the copies placed). Awake and OnEnable of the
//                       level's components run inside the call and are timed with it. Each load is a
//                       level's first in its run: the level's own template (an authored level's file; a
//                       generated level's shell and every segment, which the generator reads and checks
//                       for the first generated level of a run) is dropped from the World before it, while
//                       what the run has read by then stays read (the templates earlier levels placed).
//                       Levels are numbered as the game shows them (1-10 authored, 11 the first
//                       generated). Goals: <= 1 ms for an authored level, <= 5 ms for generated level 100.
//   StartUp/<ahead>     in process, what `tether --headless` does before its first frame ends: the types
//                       registered, a World made and pointed at the assets and a fresh data directory, the
//                       main scene loaded and one frame run (which loads the first level). The World's
//                       teardown afterwards is given as teardown_ms. StartUp/1 reads the main scene ahead
//                       on a helper thread, as tether does (Resources::ReadSceneAhead); StartUp/0 does not.
//                       Goal: a few ms of the 10 ms a whole headless start may take (the rest is the
//                       process's dynamic loading).
//
// Wall time; the machine is shared, so compare runs made one after the other.

#include "BenchMain.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "engine/rope/RopeSystem.h"
#include "game/GameTypes.h"
#include "game/core/LevelsConfiguration.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelManager.h"

#include <fmt/format.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace tether;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeed = 1;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kAuthoredLevels = 10;
constexpr int kGeneratedLevels[] = {11, 30, 100};

void RegisterOnce()
{
    static const bool registered = []
    {
        RegisterAllTypes();
        Resources::SetDefaultRoot(TETHER_ASSETS_DIR);
        return true;
    }();
    benchmark::DoNotOptimize(registered);
}

// An empty folder of its own under the system's temporary folder.
fs::path ScratchDirectory(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / fmt::format("tether-levelload-{}-{}", ::getpid(), name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A World set up as a headless run sets it up, before its main scene.
void SetUpAsHeadless(World& world, const fs::path& data)
{
    Log& log = world.GetLog();
    log.SetKeepLines(false);
    log.SetQuiet(true);
    world.GetSystem<Storage>().SetDataDirectory(data);
    world.GetSystem<RopeSystem>().SetParticlesRead(false);
}

// The template read under `name` is dropped from the World: the next use reads its file again.
void ForgetTemplate(World& world, const TemplateRef& ref)
{
    auto& templates = world.GetSystem<AssetLibrary>().Templates();
    const auto found = templates.find(ref.Name);
    if (found == templates.end())
        return;
    if (GameObject* root = found->second.Get())
        world.DestroyImmediate(*root);
    templates.erase(found);
}

double Milliseconds(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// ---- LevelLoad ----

std::map<int, double> gLevelMillis; // by level as shown, mean per load

void LevelLoad(benchmark::State& state)
{
    RegisterOnce();
    const int shown = static_cast<int>(state.range(0));
    const int level = shown - 1; // the progress level
    const fs::path data = ScratchDirectory(fmt::format("level-{}", shown));
    double millis = 0.0;
    {
        World world(kSeed);
        SetUpAsHeadless(world, data);
        Resources::LoadScene(world, "main");
        world.Frame(kStep); // the game's first frame: the menu, the first level behind it
        const LevelsConfiguration& levels = *LevelsConfiguration::Instance(world);
        const bool authored = level < static_cast<int>(levels.AllLevels.size());
        for (auto _ : state)
        {
            state.PauseTiming();
            // The level in the scene goes first, swept at the end of a frame, as a level start does.
            if (LevelManager* current = world.FindObjectOfType<LevelManager>())
                world.Destroy(current->GetGameObject());
            world.Frame(kStep);
            if (authored)
                ForgetTemplate(world, levels.AllLevels[static_cast<std::size_t>(level)]);
            else
            {
                // As the first generated level of a run: the shell and every segment read again.
                ForgetTemplate(world, levels.EmptyLevelManager);
                for (const TemplateRef& segment : levels.AllSegments)
                    ForgetTemplate(world, segment);
            }
            state.ResumeTiming();

            const Clock::time_point start = Clock::now();
            if (authored)
                InstantiateTemplate(world, levels.AllLevels[static_cast<std::size_t>(level)]);
            else
                LevelGenerator::Instance(world).GenerateLevel(level);
            millis += Milliseconds(Clock::now() - start);
        }
    }
    fs::remove_all(data);
    gLevelMillis[shown] = millis / static_cast<double>(state.iterations());
    state.counters["load_ms"] = gLevelMillis[shown];
}

void LevelArguments(benchmark::internal::Benchmark* bench)
{
    for (int level = 1; level <= kAuthoredLevels; ++level)
        bench->Arg(level);
    for (int level : kGeneratedLevels)
        bench->Arg(level);
}
BENCHMARK(LevelLoad)->Apply(LevelArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- StartUp ----

// By StartUp's argument: without and with the scene read ahead.
double gStartUpMillis[2] = {0.0, 0.0};
double gTeardownMillis[2] = {0.0, 0.0};

void StartUp(benchmark::State& state)
{
    const bool ahead = state.range(0) != 0;
    const fs::path data = ScratchDirectory("start");
    double startMillis = 0.0;
    double teardownMillis = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(data);
        fs::create_directories(data);
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        Clock::time_point firstFrame;
        {
            RegisterOnce();
            World world(kSeed);
            Resources::SetRoot(world, TETHER_ASSETS_DIR);
            if (ahead)
                Resources::ReadSceneAhead(world, "main");
            SetUpAsHeadless(world, data);
            Resources::LoadScene(world, "main");
            world.Frame(kStep);
            firstFrame = Clock::now();
        }
        const Clock::time_point end = Clock::now();
        startMillis += Milliseconds(firstFrame - start);
        teardownMillis += Milliseconds(end - firstFrame);
    }
    fs::remove_all(data);
    const double iterations = static_cast<double>(state.iterations());
    gStartUpMillis[ahead] = startMillis / iterations;
    gTeardownMillis[ahead] = teardownMillis / iterations;
    state.counters["first_frame_ms"] = gStartUpMillis[ahead];
    state.counters["teardown_ms"] = gTeardownMillis[ahead];
}
BENCHMARK(StartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (!tether::bench::RunBenchmarks(argc, argv))
        return 1;

    if (!gLevelMillis.empty())
        std::printf("\nLevel load (first load of the level in a run, wall ms):\n");
    for (const auto& [level, millis] : gLevelMillis)
    {
        const bool authored = level <= kAuthoredLevels;
        std::printf("  level %3d %-9s %6.3f ms%s\n", level, authored ? "authored" : "generated", millis,
                    authored       ? " (goal <= 1 ms)"
                    : level == 100 ? " (goal <= 5 ms)"
                                   : "");
    }
    if (gStartUpMillis[1] > 0.0)
        std::printf(
            "\nHeadless start-up in process, to the end of the first frame: %.2f ms (goal: a few ms of "
            "the 10 ms in all); World teardown %.2f ms\n",
            gStartUpMillis[1], gTeardownMillis[1]);
    if (gStartUpMillis[0] > 0.0)
        std::printf("  without the scene read ahead: %.2f ms\n", gStartUpMillis[0]);
    return 0;
}
