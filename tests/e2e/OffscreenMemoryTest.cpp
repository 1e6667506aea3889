// An offscreen run (a hidden window on SDL's offscreen driver, as --screenshot without a display uses)
// must hold its memory flat: the driver's swap does nothing there, so frames the run does not wait for
// pile up in the GL driver (about half a megabyte each).
//
// Runs the real executable (TETHER_EXE) twice and compares the peak resident sizes the kernel reports for
// them: a bound on memory, not on time.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>

namespace
{
using namespace tether::e2e;

// The largest peak resident size, in kilobytes, of the children this process has waited for.
long PeakChildKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(OffscreenMemory, ThreeHundredMoreFramesAddAlmostNothing)
{
    const fs::path dir = FreshTestDirectory("offscreen-memory");
    const std::string offscreen =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ";
    const auto run = [&](int frames)
    {
        const RunResult result =
            RunTether("--frames " + std::to_string(frames) + " --screenshot " + Quoted(dir / "shot.png") +
                          " --data-dir " + Quoted(dir / "data") + " --log " + Quoted(dir / "log.txt"),
                      dir, offscreen);
        EXPECT_EQ(result.status, 0) << result.err;
        return PeakChildKilobytes();
    };
    // The peak only grows: the long run's reading is the larger of the two runs.
    const long shortRun = run(30);
    const long longRun = run(330);
    EXPECT_LT(longRun - shortRun, 40 * 1024)
        << "short run " << shortRun << " KB, long run " << longRun << " KB";
}
} // namespace
