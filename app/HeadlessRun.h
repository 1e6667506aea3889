#pragma once
// The headless run: frames of exactly 1/60 s (or a replay's recorded frame times) with no window and no GL,
// so a run is a pure function of its inputs and seed.

#include <cstdint>
#include <functional>
#include <optional>

namespace tether
{
class World;

inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

struct HeadlessOptions
{
    std::optional<std::int64_t> MaxFrames; // stop after this many frames; none: until ShouldStop
    std::function<bool()> ShouldStop;      // polled before each frame (signals, --levels)
    std::function<void()> BeforeFrame;     // called before each World::Frame (the autoplay bot)
    // The time step of frame n (from 1) instead of 1/60 s: a version 2 replay's recorded frame times.
    std::function<float(std::int64_t)> FrameSeconds;
};

// Runs frames until a limit is reached or ShouldStop answers true, then World::ApplicationQuit (every
// component's quit entry point: the game saves there). Returns the number of frames run.
std::int64_t RunHeadless(World& world, const HeadlessOptions& options);
} // namespace tether
