// A bot run recorded with --record and replayed with --input (no bot, same seed) is the same run frame
// for frame: the same log but for the bot's own lines, the same analytics and progress, and it stops on
// the same frame (its own recording of the input equals the replayed file).

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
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

// The lines only one kind of run writes: the bot's own, the window's, and the headless frame count.
std::string WithoutRunKindLines(const std::string& log)
{
    std::string kept;
    for (const std::string& line : Lines(WithoutBotLines(log)))
        if (!line.starts_with("window: ") && !line.starts_with("[warning] OpenGL error") &&
            !line.starts_with("[debug] Ran "))
            kept += line + "\n";
    return kept;
}

std::string LastLine(const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    return lines.empty() ? "" : lines.back();
}

TEST_F(ReplayTest, WindowedSessionReplaysHeadlessToTheSameRunAndState)
{
    // A real window (the offscreen driver: no vsync, frames held to the target rate, so each frame's time
    // is measured and uneven) played by the bot through two levels, recorded, then replayed headless from
    // the same save and seed.
    ResetData(0);
    const std::string seed = " --seed 31";
    const RunResult window =
        RunTether("--frames " + std::to_string(kFrameCap) + " --data-dir " + Quoted(Data()) + " --log " +
                      Quoted(File("window.log")) + " --autoplay --levels 2 --verbose --record " +
                      Quoted(File("window.rec")) + " --state-hashes " + Quoted(File("window.hashes")) + seed,
                  dir, "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(window.status, 0) << window.err;
    ASSERT_EQ(SavedLevel(), 2) << "the bot did not win in the window; see its log:\n"
                               << ReadFile(File("window.log"));
    const std::string recording = ReadFile(File("window.rec"));
    ASSERT_TRUE(recording.starts_with("tether-input 2\n"));
    // The frame times really vary (a window's frames are measured, not fixed).
    std::set<std::string> frameTimes;
    for (const std::string& line : Lines(recording))
        if (!line.empty() && line[0] != '#' && !line.starts_with("tether-input"))
        {
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 6 && fields >> field; ++i)
                ;
            frameTimes.insert(field);
        }
    EXPECT_GT(frameTimes.size(), 10u);
    const std::string windowAnalytics = ReadFile(Data() / "analytics.jsonl");
    const std::string windowSave = SplitQuitTime(SavedJson(Data())).first;

    ResetData(0);
    const RunResult replay = RunGame("--input " + Quoted(File("window.rec")) + " --levels 2 --verbose" +
                                         " --state-hashes " + Quoted(File("replay.hashes")) + seed,
                                     "replay.log");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(FirstDifference(WithoutRunKindLines(ReadFile(File("replay.log"))),
                              WithoutRunKindLines(ReadFile(File("window.log")))),
              "");
    EXPECT_EQ(ReadFile(Data() / "analytics.jsonl"), windowAnalytics);
    EXPECT_EQ(SplitQuitTime(SavedJson(Data())).first, windowSave);
    EXPECT_EQ(SavedLevel(), 2);
    // The same last frame with the same state.
    const std::string last = LastLine(ReadFile(File("window.hashes")));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(LastLine(ReadFile(File("replay.hashes"))), last);
}
} // namespace
