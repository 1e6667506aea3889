#include "app/Autoplay.h"

#include "app/LossStreak.h"
#include "app/bot/AutoplayBot.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace tether
{
// The autoplay bot installs itself as the Input source; --levels counts wins through ShouldStop, and so
// does the loss streak of a headless run, which nobody is watching to give up on an unwinnable level.
bool MakeAutoplayHooks(World& world, const RunOptions& options, FrameHooks& hooks, std::string& error)
{
    if (options.Autoplay && !options.InputFile.empty())
    {
        error = "--autoplay and --input both drive the pointer: give one of them";
        return false;
    }
    if (options.Autoplay)
        world.GetSystem<Input>().SetSource(std::make_unique<bot::AutoplayBot>(world));
    std::function<bool()> wins;
    if (options.Levels)
        wins = bot::StopAfterWins(world, *options.Levels);
    if (options.Headless)
    {
        hooks.Failure = LossStreak::Watch(world);
        hooks.ShouldStop = [wins, failure = hooks.Failure] { return (wins && wins()) || !failure().empty(); };
    }
    else
        hooks.ShouldStop = wins;
    return true;
}
} // namespace tether
