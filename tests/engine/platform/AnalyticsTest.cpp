// Analytics: the exact JSON lines appended to analytics.jsonl.

#include "engine/platform/Analytics.h"

#include "PlatformTestDir.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tether
{
// The expected text pins the whole file, so field order, number format and the order of the
// reports all count.
TEST(Analytics, AppendsOneJsonObjectPerReport)
{
    const auto dir = FreshTestDirectory("tether-analytics");
    {
        // The inner block ends the World before the file is read: Storage queues its writes for a
        // writer thread, and they are certain to be on disk once the World is gone.
        World world{1};
        world.GetSystem<Storage>().SetDataDirectory(dir);
        Analytics& analytics = world.GetSystem<Analytics>();
        analytics.LevelStarted("3");
        analytics.LevelFinished(true, 1.0f, "3");
        analytics.LevelFinished(false, 0.0f, "4");
        // Scores are written as the shortest text that gives the float back: 0.35, where the
        // widened double would read 0.3499999940395355.
        analytics.LevelFinished(true, 0.35f, "12");
        analytics.LevelFinished(true, 2.5e-7f, "12");
        // JSON has no NaN, so the score becomes null, and the quote inside the level name must
        // come out escaped.
        analytics.LevelFinished(false, NAN, "x\"y");
    }
    EXPECT_EQ(ReadWholeFile(dir / "analytics.jsonl"),
              "{\"event\":\"level_started\",\"level\":\"3\"}\n"
              "{\"event\":\"level_finished\",\"won\":true,\"score\":1.0,\"level\":\"3\"}\n"
              "{\"event\":\"level_finished\",\"won\":false,\"score\":0.0,\"level\":\"4\"}\n"
              "{\"event\":\"level_finished\",\"won\":true,\"score\":0.35,\"level\":\"12\"}\n"
              "{\"event\":\"level_finished\",\"won\":true,\"score\":2.5e-07,\"level\":\"12\"}\n"
              "{\"event\":\"level_finished\",\"won\":false,\"score\":null,\"level\":\"x\\\"y\"}\n");
    std::filesystem::remove_all(dir);
}
} // namespace tether
