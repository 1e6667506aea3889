#include "app/Autoplay.h"

#include "app/bot/AutoplayBot.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace tether
{
// The autoplay bot installs itself as the Input source; --levels counts wins through ShouldStop.
bool MakeAutoplayHooks(World& world, const RunOptions& options, FrameHooks& hooks, std::string& error)
{
    if (options.Autoplay && !options.InputFile.empty())
    {
        error = "--autoplay and --input both drive the pointer: give one of them";
        return false;
    }
    if (options.Autoplay)
        world.GetSystem<Input>().SetSource(std::make_unique<bot::AutoplayBot>(world));
    if (options.Levels)
        hooks.ShouldStop = bot::StopAfterWins(world, *options.Levels);
    return true;
}
} // namespace tether
