// Two Worlds side by side. Each World owns its services (assets, layers, configuration, singletons, the
// handle table's place), so two recorded levels played on two threads at once give exactly the logs, state
// hashes, analytics and saves that each gives when it runs alone.

#include "E2eSupport.h"
#include "app/GameRun.h"
#include "app/RunOptions.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace
{
using namespace tether;
using namespace tether::e2e;

// What one run leaves behind.
struct RunFiles
{
    int status = -1;
    std::string log, hashes, analytics, save;
};

class TwoWorldsTest : public ::testing::Test
{
protected:
    void SetUp() override { dir = FreshTestDirectory("worlds"); }
    void TearDown() override { fs::remove_all(dir); }

    // The replay of the committed recording of a level (0-based), from a save at that level, with the
    // seed the recording was made with; its files live in dir/level<N>/.
    RunOptions Options(int level) const
    {
        const fs::path files = dir / ("level" + std::to_string(level + 1));
        RunOptions options;
        options.Headless = true;
        options.Frames = kFrameCap;
        options.Seed = static_cast<std::uint64_t>(20 + level);
        options.DataDirectory = (files / "data").string();
        options.AssetsDirectory = TETHER_ASSETS_DIR;
        options.LogFile = (files / "run.log").string();
        options.StateHashFile = (files / "hashes.txt").string();
        options.InputFile =
            (fs::path(TETHER_TEST_DATA_DIR) / "replays" / ("level" + std::to_string(level + 1) + ".rec"))
                .string();
        options.Levels = 1;
        options.Verbose = true;
        return options;
    }

    // A fresh data folder holding a save at the level's progress.
    static void ResetData(const RunOptions& options, int level)
    {
        fs::remove_all(options.DataDirectory);
        fs::create_directories(options.DataDirectory);
        PlayerProgress progress;
        progress.Level = level;
        std::ofstream(fs::path(options.DataDirectory) / "qvpp", std::ios::binary)
            << Encryptor::EncryptBase64(progress.ToJson());
    }

    static RunFiles Collect(const RunOptions& options, int status)
    {
        RunFiles files;
        files.status = status;
        files.log = ReadFile(options.LogFile);
        files.hashes = ReadFile(options.StateHashFile);
        files.analytics = ReadFile(fs::path(options.DataDirectory) / "analytics.jsonl");
        files.save = SplitQuitTime(SavedJson(options.DataDirectory)).first;
        return files;
    }

    fs::path dir;
};

TEST_F(TwoWorldsTest, TwoRecordedLevelsPlayedOnTwoThreadsAtOnceGiveWhatEachGivesAlone)
{
    // The first level (tutorial) and the last authored one: different scenes, walls and lengths.
    constexpr std::array<int, 2> kLevels{0, 4};
    std::array<RunOptions, 2> options{Options(kLevels[0]), Options(kLevels[1])};

    std::array<RunFiles, 2> alone;
    for (std::size_t i = 0; i < kLevels.size(); ++i)
    {
        ResetData(options[i], kLevels[i]);
        alone[i] = Collect(options[i], RunGame(options[i]));
        ASSERT_EQ(alone[i].status, 0) << alone[i].log;
        ASSERT_NE(alone[i].log.find("GameManager state change from Yardstick to GameOverWin"),
                  std::string::npos)
            << "level " << kLevels[i] + 1 << " was not won alone:\n"
            << alone[i].log;
    }

    std::array<int, 2> status{-1, -1};
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        ResetData(options[i], kLevels[i]);
    {
        std::jthread first([&] { status[0] = RunGame(options[0]); });
        std::jthread second([&] { status[1] = RunGame(options[1]); });
    }

    for (std::size_t i = 0; i < kLevels.size(); ++i)
    {
        SCOPED_TRACE("level " + std::to_string(kLevels[i] + 1));
        const RunFiles together = Collect(options[i], status[i]);
        EXPECT_EQ(together.status, 0);
        EXPECT_EQ(FirstDifference(together.log, alone[i].log), "");
        EXPECT_EQ(together.hashes, alone[i].hashes);
        EXPECT_FALSE(together.hashes.empty());
        EXPECT_EQ(together.analytics, alone[i].analytics);
        EXPECT_EQ(together.save, alone[i].save);
    }
}
} // namespace
