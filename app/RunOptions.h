#pragma once
// What the command line asks of one run of the game.

#include <cstdint>
#include <optional>
#include <string>

namespace tether
{
struct RunOptions
{
    bool Headless = false;              // no window, no GL; frames of exactly 1/60 s
    std::optional<std::int64_t> Frames; // stop after this many frames
    std::optional<double> Seconds;      // stop after this much game time (headless: frames of 1/60 s)
    std::optional<std::uint64_t> Seed;  // the World's random seed; a fresh one (logged) when absent
    std::string DataDirectory;          // "" = SDL's per-user preference path
    std::string AssetsDirectory;        // always set after parsing (the default is resolved)
    std::string LogFile;                // "" = standard output
    std::string InputFile;              // replay this pointer input
    std::string RecordFile;             // record the pointer input here
    std::string ScreenshotFile;         // PNG of the last frame
    std::string StateHashFile;          // one "frame hash" line per frame here (game/tools/StateHash.h)
    bool Autoplay = false;              // the bot plays
    std::optional<int> Levels;          // stop after this many won levels
    bool ClearData = false;             // delete the save file and preferences, then exit
    bool Verbose = false;               // debug log lines too
    bool ShowFps = false;               // windowed: draw frames per second and the frame time

    // The frame limit of a run at 1/60 s per frame: the smaller of --frames and --seconds (rounded up to
    // whole frames), or none.
    std::optional<std::int64_t> FrameLimit() const;
};
} // namespace tether
