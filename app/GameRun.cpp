// Index
//   ---- Failure lines ----
//   ---- Set-up ----       log, seed, window module, storage, input, state hashes
//   ---- The run ----      scene, then headless or windowed frames

#include "app/GameRun.h"

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/QuitSignals.h"
#include "app/WindowModuleLoader.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ReplayInput.h"
#include "engine/platform/Storage.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/WindowedRun.h"
#include "engine/rope/RopeSystem.h"
#include "game/GameTypes.h"
#include "game/core/GameplayConfiguration.h"
#include "game/tools/StateHash.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tether
{
namespace
{
constexpr const char* kMainScene = "main";

// ---- Failure lines ----

// One line on standard error; also in the log file when the log goes to one.
int Fail(World* world, const RunOptions& options, int status, const std::string& line)
{
    std::fprintf(stderr, "tether: %s\n", line.c_str());
    if (world && !options.LogFile.empty())
        world->GetLog().Error("{}", line);
    return status;
}

// The player's data folder is SDL's preference path, which the window module asks SDL for (a headless
// run without --data-dir loads the module for it).
std::filesystem::path SdlPreferencePath(std::string& problem)
{
    const WindowModuleApi* module = LoadWindowModule(problem);
    std::string path;
    if (!module || !module->PreferencePath(path, problem))
        return {};
    return path;
}

bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
} // namespace

int RunGame(const RunOptions& options)
{
    // ---- Set-up ----
    // Nothing up to the data directory reads the type tables, which main may still be building on a
    // helper thread: RegisterAllTypes() below waits for them.
    const std::uint64_t seed = options.Seed ? *options.Seed : Random::FreshSeed();
    World world(seed);
    Resources::SetRoot(world, options.AssetsDirectory);
    if (!options.ClearData)
        Resources::ReadSceneAhead(world, kMainScene); // parsed on a helper while the run is set up
    Log& log = world.GetLog();
    log.SetKeepLines(false); // a long run would otherwise keep every line in memory
    if (options.Verbose)
        log.SetMinLevel(LogLevel::Debug);
    if (!options.LogFile.empty() && !log.SetFile(options.LogFile))
        return Fail(nullptr, options, kExitUsage, fmt::format("--log: cannot write {}", options.LogFile));
    log.Info("Seed: {}", seed);
    log.Debug("Assets: {}", options.AssetsDirectory);

    // A windowed run needs its module before anything else: without it the run stops here, on one line.
    const WindowModuleApi* windowModule = nullptr;
    if (!options.Headless && !options.ClearData)
    {
        std::string error;
        windowModule = LoadWindowModule(error);
        if (!windowModule)
            return Fail(&world, options, kExitFailure, error);
    }

    Storage& storage = world.GetSystem<Storage>();
    if (!options.DataDirectory.empty())
        storage.SetDataDirectory(options.DataDirectory);
    else
        storage.SetDefaultDirectoryProvider(SdlPreferencePath);
    log.Debug("Data directory: {}", storage.DataDirectory().string());
    RegisterAllTypes(); // before the first asset is read or component made

    if (options.ClearData)
    {
        // The game's clear-all action: the save file and every preference, then "All data cleared!"; a
        // failure is named in the log and the exit status says so.
        return GameplayConfiguration::ClearAllGameFiles(world) ? 0 : kExitFailure;
    }

    Input& input = world.GetSystem<Input>();
    Screen& screen = world.GetSystem<Screen>();
    const ReplayInput* replayed = nullptr; // a version 2 replay also gives the frames' times and viewport
    if (!options.InputFile.empty())
    {
        std::string error;
        std::unique_ptr<ReplayInput> replay = ReplayInput::Load(options.InputFile, error);
        if (!replay)
            return Fail(&world, options, kExitFailure, error);
        if (replay->Version() >= 2)
            replayed = replay.get();
        input.SetSource(std::move(replay));
    }
    std::unique_ptr<InputRecorder> recorder;
    if (!options.RecordFile.empty())
    {
        // Headless frames are all 1/60 s on one screen, which version 1 replays exactly; a window's frames
        // take real time on a viewport that may be resized, so windowed runs record version 2.
        std::string error;
        recorder = InputRecorder::Open(options.RecordFile, error, options.Headless ? 1 : 2);
        if (!recorder)
            return Fail(&world, options, kExitUsage, "--record: " + error);
        recorder->Attach(input,
                         [&world, &screen]
                         {
                             ReplayFrameConditions conditions;
                             conditions.FrameSeconds = world.GetTime().UnscaledDeltaTime;
                             conditions.Viewport = glm::ivec2(screen.Width, screen.Height);
                             return conditions;
                         });
    }

    if (!options.StateHashFile.empty())
    {
        std::string error;
        std::unique_ptr<StateHashLog> hashes = StateHashLog::Open(world, options.StateHashFile, error);
        if (!hashes)
            return Fail(&world, options, kExitUsage, "--state-hashes: " + error);
        world.SetSystem(std::move(hashes));
    }
    // A headless run draws nothing, and without state hashes nothing else reads the ropes' particles.
    if (options.Headless && options.StateHashFile.empty())
        world.GetSystem<RopeSystem>().SetParticlesRead(false);

    FrameHooks hooks;
    if (std::string error; !MakeAutoplayHooks(world, options, hooks, error))
        return Fail(&world, options, kExitUsage, error);
    auto shouldStop = [&hooks]() { return QuitRequested() || (hooks.ShouldStop && hooks.ShouldStop()); };

    // ---- The run ----
    try
    {
        Resources::LoadScene(world, kMainScene);
    }
    catch (const LoadError& error)
    {
        return Fail(&world, options, kExitFailure, error.what());
    }

    if (options.Headless)
    {
        HeadlessOptions run;
        run.MaxFrames = options.FrameLimit();
        run.ShouldStop = shouldStop;
        run.BeforeFrame = hooks.BeforeFrame;
        if (replayed)
        {
            // The recorded window's frames: their time steps, and the viewport the pointer's pixels are in.
            run.FrameSeconds = [replayed](std::int64_t frame)
            { return replayed->ConditionsOf(frame).FrameSeconds; };
            run.BeforeFrame = [&world, &screen, replayed, before = hooks.BeforeFrame]
            {
                const glm::ivec2 viewport = replayed->ConditionsOf(world.GetTime().FrameCount + 1).Viewport;
                if (viewport.x > 0 && viewport.y > 0)
                {
                    screen.Width = viewport.x;
                    screen.Height = viewport.y;
                }
                if (before)
                    before();
            };
        }
        std::int64_t frames = RunHeadless(world, run);
        log.Debug("Ran {} frames", frames);
        if (const std::string failure = hooks.Failure ? hooks.Failure() : ""; !failure.empty())
            return Fail(&world, options, kExitFailure, failure);
        return 0;
    }

    WindowOptions window;
    window.ScreenshotPath = options.ScreenshotFile;
    // A screenshot needs no display: it renders into an offscreen context, a frame of exactly 1/60 s at a
    // time.
    window.Offscreen = !options.ScreenshotFile.empty() && !HasDisplay();
    window.FixedStep = window.Offscreen;
    if (window.FixedStep)
        window.MaxFrames = options.FrameLimit();
    else
    {
        window.MaxFrames = options.Frames;
        window.MaxSeconds = options.Seconds;
    }
    window.ShouldStop = shouldStop;
    window.ShowFps = options.ShowFps;
    window.BeforeFrame = hooks.BeforeFrame;
    if (replayed)
        window.FrameSeconds = [replayed](std::int64_t frame)
        { return replayed->ConditionsOf(frame).FrameSeconds; };
    std::string error;
    if (!windowModule->RunWindowed(world, window, error))
        return Fail(&world, options, kExitFailure, error);
    return 0;
}
} // namespace tether
