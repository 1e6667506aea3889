// The game's window on a small machine: the real game (main scene, save, input) drawn offscreen at 540x960
// on the GL driver the executable gets without a display (Mesa's software rasteriser), with
// LP_NUM_THREADS=2 unless the caller set it (two rasteriser threads, as on a two-core phone):
//
//   WindowStartup      the executable spawned as a player starts it without a display (`tether --frames 1
//                      --screenshot ...` on SDL's offscreen driver): wall time from just before the spawn
//                      to the moment its log line "window: first frame presented" reaches this process
//                      through a pipe, so dynamic loading, SDL and GL set-up, shaders, fonts, the scene and
//                      the first frame all count. Median of several runs. Goal: <= 150 ms.
//   PlayedLevels       the five recorded bot runs of tests/data/replays (level N from a save at it, seed
//                      19 + N, as the state-hash test replays them), each in its own window at a fixed
//                      1/60 s per frame: p50 and p99 of the whole frame (events, the game's frame, its
//                      drawing, present, swap and glFinish, so the rasteriser's work counts), the first
//                      frames of each run (shader compilation) left out. Goal: p99 <= 8 ms.
//   PlayedRunMemory    one window, the autoplay bot playing level after level from a fresh save for 10,000
//                      frames: resident size of this process at frame 1 and at frame 10,000. Goal: both
//                      <= 160 MB.
//
// The summary after the runs prints each figure beside its goal. WINDOW_BENCH_SCREENSHOT=FILE writes the
// last frame of the level 5 replay as a PNG (WINDOW_BENCH_SCREENSHOT_FRAME=N: its frame N, where the replay
// then stops, as docs/perf-before.png and perf-after.png show frame 300); WINDOW_BENCH_FRAMES=FILE writes one
// line per played frame (level, frame, its times in ms, what it drew, the CPU time of all threads over it),
// to find what the slowest frames have in common; WINDOW_BENCH_LEVELS=DIGITS replays only those levels (e.g.
// 14).

#include "BenchMain.h"
#include "ChildRun.h"
#include "FrameTimes.h"
#include "app/Autoplay.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ReplayInput.h"
#include "engine/platform/Storage.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/WindowedRun.h"
#include "game/GameTypes.h"
#include "game/core/Encryptor.h"
#include "game/core/PlayerProgress.h"

#include <fmt/format.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace tether;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReplayedLevels = 5;
constexpr int kWarmUpFrames = 10; // per window: the driver compiles its shader variants in the first frames
constexpr std::int64_t kMemoryFrames = 10000;
constexpr int kStartupRuns = 7;

struct Figures
{
    double startupMs = 0.0;
    double p50Ms = 0.0, p99Ms = 0.0, cpuMsPerFrame = 0.0;
    double rssFirstMb = 0.0, rssLastMb = 0.0;
};
Figures gFigures;

// The bench's scratch folder: one per process, emptied.
fs::path Scratch()
{
    const fs::path dir = fs::temp_directory_path() / fmt::format("tether-window-bench-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A fresh data directory in `dir` with a save at progress `level` (0: the first level), as a player's.
fs::path DataWithSaveAt(const fs::path& dir, int level)
{
    const fs::path data = dir / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    PlayerProgress progress;
    progress.Level = level;
    std::ofstream(data / "qvpp", std::ios::binary) << Encryptor::EncryptBase64(progress.ToJson());
    return data;
}

// CPU time of every thread of this process: the rasteriser's threads' work, less disturbed than wall time
// by other processes on a shared machine.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Resident size of this process, in megabytes (VmRSS of /proc/self/status).
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

WindowOptions OffscreenWindow()
{
    WindowOptions options;
    options.Offscreen = true;
    options.FixedStep = true;
    options.SyncEachFrame = true;
    options.Msaa = -1; // what the game asks for
    return options;
}

// A World wired as the executable wires a windowed run: storage in `data`, the input source (or the bot),
// --levels 1 unless `endless`, the main scene.
struct WindowedGame
{
    World world;
    FrameHooks hooks;

    WindowedGame(std::uint64_t seed, const fs::path& data, std::unique_ptr<InputSource> input, bool bot,
                 bool endless)
        : world(seed)
    {
        world.GetLog().SetKeepLines(false);
        world.GetLog().SetQuiet(true);
        world.GetSystem<Storage>().SetDataDirectory(data);
        if (input)
            world.GetSystem<Input>().SetSource(std::move(input));
        RunOptions options;
        options.Autoplay = bot;
        if (!endless)
            options.Levels = 1;
        std::string error;
        if (!MakeAutoplayHooks(world, options, hooks, error))
            std::fprintf(stderr, "window bench: %s\n", error.c_str());
        Resources::LoadScene(world, "main");
    }

    bool Run(WindowOptions options, std::string& error)
    {
        options.BeforeFrame = hooks.BeforeFrame;
        options.ShouldStop = hooks.ShouldStop;
        return RunWindowed(world, options, error);
    }
};

// ---- WindowStartup ----

// Milliseconds from just before the spawn to the child's "first frame presented" line; nullopt when the
// child failed or never drew.
std::optional<double> TimeToFirstFrame(const fs::path& dir, const std::string& threads)
{
    // The environment of a machine without a display.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string value = *entry;
        if (value.rfind("DISPLAY=", 0) != 0 && value.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            value.rfind("SDL_VIDEODRIVER=", 0) != 0 && value.rfind("LP_NUM_THREADS=", 0) != 0)
            environment.push_back(value);
    }
    environment.push_back("SDL_VIDEODRIVER=offscreen");
    environment.push_back("LP_NUM_THREADS=" + threads);
    const fs::path data = dir / "data";
    fs::remove_all(data);
    const std::vector<std::string> arguments = {
        TETHER_EXE, "--frames",   "1",           "--verbose",    "--seed",
        "1",        "--data-dir", data.string(), "--screenshot", (dir / "first.png").string()};
    const tether::bench::ChildRun run =
        tether::bench::RunChild(arguments, environment, STDOUT_FILENO, "first frame presented");
    if (!run.exitedZero || !run.mark)
        return std::nullopt;
    return *run.mark * 1e3;
}

void WindowStartup(benchmark::State& state)
{
    const fs::path dir = Scratch();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::vector<double> times;
    for (auto _ : state)
    {
        times.clear();
        for (int run = 0; run < kStartupRuns; ++run)
        {
            const std::optional<double> ms = TimeToFirstFrame(dir, threads ? threads : "2");
            if (!ms)
            {
                state.SkipWithError("the executable did not present a frame (run it with --verbose)");
                return;
            }
            times.push_back(*ms);
        }
        state.SetIterationTime(Percentile(times, 0.5) / 1e3);
    }
    gFigures.startupMs = Percentile(times, 0.5);
    state.counters["median_ms"] = gFigures.startupMs;
    state.counters["min_ms"] = Percentile(times, 0.0);
    state.counters["max_ms"] = Percentile(times, 1.0);
    fs::remove_all(dir);
}
BENCHMARK(WindowStartup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- PlayedLevels ----

void PlayedLevels(benchmark::State& state)
{
    const fs::path dir = Scratch();
    const fs::path replays = fs::path(TETHER_ASSETS_DIR) / ".." / "tests" / "data" / "replays";
    std::vector<double> frames, levelFrames;
    double cpu = 0.0; // process CPU seconds of the measured frames, every thread (the rasteriser's too)
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, &std::fclose);
    if (const char* path = std::getenv("WINDOW_BENCH_FRAMES"))
    {
        frameLog.reset(std::fopen(path, "w"));
        if (!frameLog)
        {
            state.SkipWithError(fmt::format("cannot write {} (WINDOW_BENCH_FRAMES)", path).c_str());
            return;
        }
    }
    if (frameLog)
        std::fprintf(frameLog.get(),
                     "level frame frame_ms simulation_ms drawing_ms submit_ms meshes particles "
                     "overlay_commands draw_calls cpu_ms\n");
    for (auto _ : state)
    {
        frames.clear();
        cpu = 0.0;
        for (int level = 0; level < kReplayedLevels; ++level)
        {
            if (const char* only = std::getenv("WINDOW_BENCH_LEVELS");
                only && std::string(only).find(static_cast<char>('1' + level)) == std::string::npos)
                continue;
            std::string error;
            std::unique_ptr<ReplayInput> replay =
                ReplayInput::Load(replays / fmt::format("level{}.rec", level + 1), error);
            if (!replay)
            {
                state.SkipWithError(error.c_str());
                return;
            }
            WindowedGame game(static_cast<std::uint64_t>(20 + level), DataWithSaveAt(dir, level),
                              std::move(replay), false, false);
            WindowOptions options = OffscreenWindow();
            options.MaxFrames = 36000;
            if (const char* shot = std::getenv("WINDOW_BENCH_SCREENSHOT");
                shot && level == kReplayedLevels - 1)
            {
                options.ScreenshotPath = shot;
                if (const char* last = std::getenv("WINDOW_BENCH_SCREENSHOT_FRAME"))
                    options.MaxFrames = std::max(1, std::atoi(last));
            }
            levelFrames.clear();
            double cpuBefore = ProcessCpuSeconds();
            options.AfterFrame = [&](const FrameTiming& timing)
            {
                levelFrames.push_back(timing.Frame);
                const double cpuNow = ProcessCpuSeconds();
                if (frameLog)
                {
                    const Renderer::FrameStats& drawn = game.world.GetSystem<Renderer>().LastFrame();
                    std::fprintf(frameLog.get(), "%d %zu %.3f %.3f %.3f %.3f %d %d %d %d %.3f\n", level + 1,
                                 levelFrames.size(), timing.Frame * 1e3, timing.Simulation * 1e3,
                                 timing.Drawing * 1e3, timing.Submit * 1e3, drawn.Meshes, drawn.Particles,
                                 drawn.OverlayCommands, drawn.DrawCalls, (cpuNow - cpuBefore) * 1e3);
                }
                if (static_cast<int>(levelFrames.size()) > kWarmUpFrames)
                    cpu += cpuNow - cpuBefore;
                cpuBefore = cpuNow;
            };
            if (!game.Run(options, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            if (static_cast<int>(levelFrames.size()) > kWarmUpFrames)
                frames.insert(frames.end(), levelFrames.begin() + kWarmUpFrames, levelFrames.end());
            state.counters[fmt::format("p99_ms_level{}", level + 1)] = Percentile(levelFrames, 0.99) * 1e3;
        }
        double total = 0.0;
        for (const double frame : frames)
            total += frame;
        state.SetIterationTime(total);
    }
    gFigures.p50Ms = Percentile(frames, 0.50) * 1e3;
    gFigures.p99Ms = Percentile(frames, 0.99) * 1e3;
    state.counters["p50_ms"] = gFigures.p50Ms;
    state.counters["p99_ms"] = gFigures.p99Ms;
    state.counters["frames"] = static_cast<double>(frames.size());
    gFigures.cpuMsPerFrame = frames.empty() ? 0.0 : cpu * 1e3 / static_cast<double>(frames.size());
    state.counters["cpu_ms_per_frame"] = gFigures.cpuMsPerFrame;
    fs::remove_all(dir);
}
BENCHMARK(PlayedLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- PlayedRunMemory ----

void PlayedRunMemory(benchmark::State& state)
{
    const fs::path dir = Scratch();
    std::int64_t frame = 0;
    double first = 0.0, last = 0.0, peak = 0.0;
    for (auto _ : state)
    {
        WindowedGame game(1, DataWithSaveAt(dir, 0), nullptr, true, true);
        WindowOptions options = OffscreenWindow();
        options.MaxFrames = kMemoryFrames;
        const auto started = Clock::now();
        options.AfterFrame = [&](const FrameTiming&)
        {
            ++frame;
            if (frame == 1 || frame == kMemoryFrames || frame % 500 == 0)
            {
                const double rss = ResidentMegabytes();
                peak = std::max(peak, rss);
                (frame == 1 ? first : last) = rss;
            }
        };
        std::string error;
        if (!game.Run(options, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
    gFigures.rssFirstMb = first;
    gFigures.rssLastMb = last;
    state.counters["frames"] = static_cast<double>(frame);
    state.counters["rss_frame1_MB"] = first;
    state.counters["rss_last_MB"] = last;
    state.counters["rss_peak_MB"] = peak;
    fs::remove_all(dir);
}
BENCHMARK(PlayedRunMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Before any GL: the rasteriser reads its thread count once.
    const bool threadsGiven = std::getenv("LP_NUM_THREADS") != nullptr;
    if (!threadsGiven)
        setenv("LP_NUM_THREADS", "2", 1);
    std::printf("LP_NUM_THREADS=%s (%s)\n", std::getenv("LP_NUM_THREADS"),
                threadsGiven ? "as given" : "set by the bench");
    RegisterAllTypes();
    Resources::SetDefaultRoot(TETHER_ASSETS_DIR);
    if (!tether::bench::RunBenchmarks(argc, argv))
        return 1;

    std::printf("\n");
    if (gFigures.startupMs > 0.0)
        std::printf("windowed start-up to the first presented frame: %.1f ms (goal <= 150 ms)\n",
                    gFigures.startupMs);
    if (gFigures.p99Ms > 0.0)
        std::printf("played levels at 540x960: p50 %.2f ms, p99 %.2f ms (goal <= 8 ms); CPU of all threads "
                    "%.2f ms per frame\n",
                    gFigures.p50Ms, gFigures.p99Ms, gFigures.cpuMsPerFrame);
    if (gFigures.rssLastMb > 0.0)
        std::printf("resident size: %.1f MB at frame 1, %.1f MB at frame %lld (goal <= 160 MB)\n",
                    gFigures.rssFirstMb, gFigures.rssLastMb, static_cast<long long>(kMemoryFrames));
    return 0;
}
