#pragma once
// The windowed (or offscreen) run of a World: an SDL2 window with an OpenGL 3.3 core context, the scene
// drawn each frame, SDL input fed to the Input system, quit on close. While the window has no focus,
// is minimised or hidden the world is suspended: no frame runs and the application is paused (it saves).
//
// The game viewport keeps the portrait Aspect inside the window (bars fill the rest) and is measured in
// drawable pixels (HiDPI windows have more pixels than points); the Screen system holds its size. Unless
// FixedStep, frames are held to Time's TargetFrameRate (60 when unset): without vsync (offscreen drivers
// never have it) each frame sleeps out its share.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tether
{
class World;

// Measured times of one windowed frame, in seconds.
struct FrameTiming
{
    double Frame = 0.0; // the whole frame: events, World::Frame, present and swap (not the frame cap's sleep)
    double Simulation = 0.0; // World::Frame without its render step
    double Drawing = 0.0;    // the render step, present and swap (and glFinish with SyncEachFrame)
    double Submit = 0.0;     // the part of Drawing spent in the render step (reading the scene, issuing GL)
};

struct WindowOptions
{
    int Width = 540; // window size in screen points
    int Height = 960;
    float Aspect = 9.0f / 16.0f;           // game viewport width / height, letterboxed in the window
    bool Offscreen = false;                // no visible window (SDL_VIDEODRIVER=offscreen), for screenshots
    std::string ScreenshotPath;            // PNG of the last frame, written before returning
    std::optional<std::int64_t> MaxFrames; // stop after this many frames
    std::optional<double> MaxSeconds;      // stop after this much real time
    bool FixedStep = false;                // feed exactly 1/60 s per frame (offscreen tests)
    int Msaa = -1;              // anti-aliasing samples; 0: none; -1: 4 on a GPU, none on software GL
    bool VSync = true;          // ask for vsync on a visible window
    bool SyncEachFrame = false; // glFinish each frame so FrameTiming includes the GPU's work
    bool ShowFps = false;       // draw frames per second and the frame time in the top-left corner
    std::string Title = "tether";
    std::function<bool()> ShouldStop;                   // polled once per frame (signals, --levels)
    std::function<void()> BeforeFrame;                  // called before each World::Frame (the autoplay bot)
    std::function<void(const FrameTiming&)> AfterFrame; // called after each frame (benchmarks)
    std::function<void()> WhileSuspended; // called while the window waits unfocused, minimised or hidden
    // The time step of frame n (from 1) instead of the measured one (a version 2 replay's recorded
    // times); such frames are not held to the target rate.
    std::function<float(std::int64_t)> FrameSeconds;
};

// Runs until the window is closed or a limit is reached; calls World::ApplicationQuit before returning.
// Returns false with a one-line reason in `error` when no window or GL context could be made (or the
// screenshot could not be written).
bool RunWindowed(World& world, const WindowOptions& options, std::string& error);
} // namespace tether
