#pragma once
// The windowed (or offscreen) run of a World: an SDL2 window with an OpenGL 3.3 core context, the scene
// drawn each frame, SDL input fed to the Input system, pause on focus loss, quit on close.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tether
{
class World;

struct WindowOptions
{
    int Width = 540;                       // window size in screen points
    int Height = 960;
    bool Offscreen = false;                // no visible window (SDL_VIDEODRIVER=offscreen), for screenshots
    std::string ScreenshotPath;            // PNG of the last frame, written before returning
    std::optional<std::int64_t> MaxFrames; // stop after this many frames
    std::optional<double> MaxSeconds;      // stop after this much real time
    bool FixedStep = false;                // feed exactly 1/60 s per frame (offscreen tests)
    std::function<bool()> ShouldStop;      // polled once per frame (signals, --levels)
    std::function<void()> BeforeFrame;     // called before each World::Frame (the autoplay bot)
};

// Runs until the window is closed or a limit is reached; calls World::ApplicationQuit before returning.
// Returns false with a one-line reason in `error` when no window or GL context could be made.
bool RunWindowed(World& world, const WindowOptions& options, std::string& error);
} // namespace tether
