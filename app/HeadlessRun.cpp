/*
 * Steps the World frame by frame until the limit or the stop callback ends the loop, then quits
 * it.
 */
#include "app/HeadlessRun.h"

#include "engine/core/World.h"

namespace tether
{
std::int64_t RunHeadless(World& world, const HeadlessOptions& options)
{
    std::int64_t frames = 0;
    while (!options.MaxFrames || frames < *options.MaxFrames)
    {
        // Asked before the frame, so a stop already due runs no further frame.
        if (options.ShouldStop && options.ShouldStop())
            break;
        if (options.BeforeFrame)
            options.BeforeFrame();
        world.Frame(options.FrameSeconds ? options.FrameSeconds(frames + 1) : kHeadlessFrameSeconds);
        ++frames;
    }
    world.ApplicationQuit();
    return frames;
}
} // namespace tether
