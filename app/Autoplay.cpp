#include "app/Autoplay.h"

namespace tether
{
// HOOK: the autoplay bot plugs in here. It installs itself as the Input source (or drives one from
// BeforeFrame) and counts wins for --levels through ShouldStop. Until it exists, both flags are refused
// rather than silently ignored.
bool MakeAutoplayHooks(World& /*world*/, const RunOptions& options, FrameHooks& /*hooks*/, std::string& error)
{
    if (options.Autoplay)
    {
        error = "--autoplay: the autoplay bot is not part of this build yet";
        return false;
    }
    if (options.Levels)
    {
        error = "--levels: counting won levels needs the autoplay bot, which is not part of this build yet";
        return false;
    }
    return true;
}
} // namespace tether
