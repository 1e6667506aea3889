// A bot run recorded with --record and replayed with --input (no bot, same seed) is the same run frame
// for frame: the same log but for the bot's own lines, the same analytics and progress, and it stops on
// the same frame (its own recording of the input equals the replayed file).

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace tether::e2e;

// The log without the bot's own debug lines ("[debug] bot: ..."), which a replay does not write.
std::string WithoutBotLines(const std::string& log)
{
    std::string kept;
    for (const std::string& line : Lines(log))
        if (!line.starts_with("[debug] bot: "))
            kept += line + "\n";
    return kept;
}

using ReplayTest = GameRunTest;

TEST_F(ReplayTest, RecordedBotRunReplaysToTheSameWinFrameForFrame)
{
    // Every authored level, from a save at its progress, so that each kind of wall and area is replayed.
    for (int level = 0; level < 5; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const std::string seed = " --seed " + std::to_string(20 + level);

        ResetData(level);
        const RunResult bot =
            RunGame("--autoplay --levels 1 --verbose --record " + Quoted(File("bot.rec")) + seed, "bot.log");
        ASSERT_EQ(bot.status, 0) << bot.err;
        ASSERT_EQ(SavedLevel(), level + 1) << "the bot did not win; see its log:\n"
                                           << ReadFile(File("bot.log"));
        const std::string botAnalytics = ReadFile(Data() / "analytics.jsonl");
        const std::string botSave = SplitQuitTime(SavedJson(Data())).first;

        ResetData(level);
        const RunResult replay =
            RunGame("--input " + Quoted(File("bot.rec")) + " --levels 1 --verbose --record " +
                        Quoted(File("replay.rec")) + seed,
                    "replay.log");
        ASSERT_EQ(replay.status, 0) << replay.err;

        // --levels 1 stops the replay right after its win: the same input on every frame up to the same
        // last frame means the win came on the same frame.
        EXPECT_EQ(ReadFile(File("replay.rec")), ReadFile(File("bot.rec")));
        const std::string replayLog = ReadFile(File("replay.log"));
        EXPECT_EQ(FirstDifference(replayLog, WithoutBotLines(ReadFile(File("bot.log")))), "");
        EXPECT_NE(replayLog.find("GameManager state change from Yardstick to GameOverWin"),
                  std::string::npos);
        EXPECT_EQ(ReadFile(Data() / "analytics.jsonl"), botAnalytics);
        EXPECT_EQ(SplitQuitTime(SavedJson(Data())).first, botSave);
        EXPECT_EQ(SavedLevel(), level + 1);
    }
}
} // namespace
