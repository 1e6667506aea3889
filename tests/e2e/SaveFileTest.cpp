// The save file through the real executable: a first run writes a fresh record (its quit time set by the
// quit), an unreadable file is kept aside as qvpp.corrupt and replaced, a good one is kept.

#include "E2eSupport.h"
#include "game/core/Encryptor.h"
#include "game/core/PlayerProgress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
using namespace tether::e2e;
using tether::Encryptor;
using tether::PlayerProgress;

constexpr const char* kFreshJson =
    R"({"Level":0,"globalLevelDoneCount":0,"tutorialDone":false,"startingUnits":1,"coins":0,"musicOn":true,)"
    R"("sfxOn":true,"hapticOn":true,"appQuitTime":0.0,"finishedTutorials":0,"antiResurection":false})";

class SaveFileRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = FreshTestDirectory("save");
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run of 30 frames on dir/data; returns the exit status and keeps standard output.
    int Run()
    {
        const std::string command = Quoted(TETHER_EXE) + " --headless --frames 30 --seed 1 --data-dir " +
                                    Quoted(Data()) + " >" + Quoted(dir / "out.txt") + " 2>&1 </dev/null";
        const int status = ExitStatus(std::system(command.c_str()));
        out = ReadFile(dir / "out.txt");
        return status;
    }
    fs::path Data() const { return dir / "data"; }
    std::string SavedJson() const { return tether::e2e::SavedJson(Data()); }
    std::string FirstStateChange() const
    {
        const std::vector<std::string> changes = StateChanges(out);
        return changes.empty() ? "" : changes.front();
    }

    fs::path dir;
    std::string out;
};
} // namespace

TEST_F(SaveFileRun, FirstRunSavesAFreshRecordAtQuit)
{
    const double before = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());
    ASSERT_EQ(Run(), 0) << out;
    const double after = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());

    const std::optional<std::string> bytes = ReadIfExists(Data() / "qvpp");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find_first_of("\r\n"), std::string::npos); // one Base64 line, no line break
    const auto [record, quitTime] = SplitQuitTime(SavedJson());
    EXPECT_EQ(record, kFreshJson);
    EXPECT_GE(quitTime, before - 1.0 / 60); // minutes; the printed digits may round the last bit
    EXPECT_LE(quitTime, after + 1.0 / 60);

    EXPECT_EQ(FirstStateChange(), "GameManager state change from Menu to Menu");
    EXPECT_EQ(ReadFile(Data() / "analytics.jsonl"), ""); // no level was started
    EXPECT_FALSE(fs::exists(Data() / "qvpp.corrupt"));
}

TEST_F(SaveFileRun, UnreadableFileIsKeptAsideAndReplaced)
{
    std::ofstream(Data() / "qvpp", std::ios::binary) << "abc";
    ASSERT_EQ(Run(), 0) << out;
    EXPECT_EQ(ReadFile(Data() / "qvpp.corrupt"), "abc");
    EXPECT_EQ(SplitQuitTime(SavedJson()).first, kFreshJson);
    EXPECT_NE(out.find("qvpp.corrupt"), std::string::npos) << out;
}

TEST_F(SaveFileRun, ProgressOfAnEarlierRunIsKept)
{
    PlayerProgress earlier;
    earlier.Level = 1;
    earlier.coins = 7;
    earlier.appQuitTime = 1.5;
    std::ofstream(Data() / "qvpp", std::ios::binary) << Encryptor::EncryptBase64(earlier.ToJson());
    ASSERT_EQ(Run(), 0) << out;

    const std::optional<PlayerProgress> saved = PlayerProgress::FromJson(SavedJson());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Level, 1);
    EXPECT_EQ(saved->coins, 7);
    EXPECT_GT(saved->appQuitTime, 1.5); // the quit wrote the time of this run
    EXPECT_FALSE(fs::exists(Data() / "qvpp.corrupt"));
}
