// The autoplay bot through the real executable: headless runs from an empty data directory win the
// levels one after the other, each from the menu to the win, leaving their analytics lines and progress;
// the same seed gives the same run.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace tether::e2e;

// What a run with --autoplay --levels 1 says of one level: the first announcement, then the road from the
// menu to the win, and nothing after it.
const std::vector<std::string> kWonLevel = {
    "GameManager state change from Menu to Menu",
    "GameManager state change from Menu to PreGameplay",
    "GameManager state change from PreGameplay to Gameplay",
    "GameManager state change from Gameplay to Yardstick",
    "GameManager state change from Yardstick to GameOverWin",
};

class AutoplayTest : public GameRunTest
{
protected:
    // What three runs of `--autoplay --levels 1 --verbose --seed <seed>` on one fresh data directory leave.
    struct Sequence
    {
        std::vector<std::string> logs;
        std::string analytics;
        std::string saveWithoutQuitTime;
    };
    Sequence PlayThreeLevels(int seed)
    {
        ResetData();
        Sequence sequence;
        for (int run = 0; run < 3; ++run)
        {
            const RunResult result =
                RunGame("--autoplay --levels 1 --verbose --seed " + std::to_string(seed));
            EXPECT_EQ(result.status, 0) << result.err;
            sequence.logs.push_back(ReadFile(File("run.log")));
        }
        sequence.analytics = ReadFile(Data() / "analytics.jsonl");
        sequence.saveWithoutQuitTime = SplitQuitTime(SavedJson(Data())).first;
        return sequence;
    }
};

TEST_F(AutoplayTest, ThreeRunsOnOneDataDirectoryWinLevelsOneTwoAndThree)
{
    ResetData();
    std::vector<std::string> analytics;
    for (int run = 1; run <= 3; ++run)
    {
        const std::string label = std::to_string(run);
        SCOPED_TRACE("run " + label);
        const RunResult result = RunGame("--autoplay --levels 1 --seed " + label);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");

        EXPECT_EQ(StateChanges(ReadFile(File("run.log"))), kWonLevel);
        analytics.push_back(LevelStartedLine(label));
        analytics.push_back(LevelWonLine(label));
        EXPECT_EQ(Lines(ReadFile(Data() / "analytics.jsonl")), analytics);
        // The quit saved the progress; the next run starts from it.
        ASSERT_EQ(SavedLevel(), run);
    }
}

// Every authored level in one run: the levels with blocks spill coins, and the save's coin total is
// exactly what the run spilled (one debug line per spill gives the count).
TEST_F(AutoplayTest, OneRunWinsEveryAuthoredLevelAndCountsEverySpilledCoinOnce)
{
    ResetData();
    const RunResult result = RunGame("--autoplay --levels 10 --verbose --seed 11");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(ReadFile(File("run.log")));
    int wins = 0;
    int spilled = 0;
    int shattered = 0;
    const std::string spill = "[debug] Coins spilled: ";
    for (const std::string& line : lines)
    {
        wins += line == "GameManager state change from Yardstick to GameOverWin" ? 1 : 0;
        shattered += line.starts_with("[debug] Block shattered: ") ? 1 : 0;
        if (line.starts_with(spill))
            spilled += std::stoi(line.substr(spill.size()));
    }
    EXPECT_EQ(wins, 10);
    EXPECT_GE(shattered, 2);
    EXPECT_GT(spilled, 0);
    ASSERT_EQ(SavedLevel(), 10);
    const std::optional<tether::PlayerProgress> progress =
        tether::PlayerProgress::FromJson(SavedJson(Data()));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->coins, spilled);
}

TEST_F(AutoplayTest, SameSeedGivesSameLogAnalyticsAndSave)
{
    const Sequence first = PlayThreeLevels(7);
    const Sequence second = PlayThreeLevels(7);

    // Levels were played, so the comparison below covers the bot's throws (its decisions are in the
    // verbose log) and the game's answers to them.
    ASSERT_NE(first.analytics, "");
    ASSERT_EQ(first.logs.size(), second.logs.size());
    for (std::size_t run = 0; run < first.logs.size(); ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        EXPECT_NE(first.logs[run].find("[debug] bot: "), std::string::npos);
        // The win panel's bound screen effect fired, and the run still won the same way.
        EXPECT_NE(first.logs[run].find("[debug] EffectsManager: BigCameraShake"), std::string::npos);
        EXPECT_EQ(FirstDifference(first.logs[run], second.logs[run]), "");
    }
    EXPECT_EQ(first.analytics, second.analytics);
    // The save differs only in its quit time, which is wall-clock minutes.
    EXPECT_NE(first.saveWithoutQuitTime, "");
    EXPECT_EQ(first.saveWithoutQuitTime, second.saveWithoutQuitTime);
}
} // namespace
