#pragma once
// --autoplay and --levels: the bot that plays through the same pointer input a person uses, and the stop
// after N won levels; and the stop of a headless run once a level has been lost five times in a row. The
// run loops take what this returns.

#include "app/RunOptions.h"

#include <functional>
#include <string>

namespace tether
{
class World;

struct FrameHooks
{
    std::function<void()> BeforeFrame;    // runs before each frame (the bot sets the pointer for it)
    std::function<bool()> ShouldStop;     // polled once per frame (--levels, the loss streak)
    std::function<std::string()> Failure; // "" while the run may go on, else the line it stops with
};

// The hooks for these options. Returns false with a one-line `error` naming the flag when the options
// ask for something this build cannot do.
bool MakeAutoplayHooks(World& world, const RunOptions& options, FrameHooks& hooks, std::string& error);
} // namespace tether
