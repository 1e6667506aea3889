// The save file through the real executable: a first run writes a fresh record (its quit time set by the
// quit), an unreadable file is kept aside as qvpp.corrupt and replaced, a good one is kept.

#include "game/core/Encryptor.h"
#include "game/core/PlayerProgress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using tether::Encryptor;
using tether::PlayerProgress;

constexpr const char* kFreshJson =
    R"({"Level":0,"globalLevelDoneCount":0,"tutorialDone":false,"startingUnits":1,"coins":0,"musicOn":true,)"
    R"("sfxOn":true,"hapticOn":true,"appQuitTime":0.0,"finishedTutorials":0,"antiResurection":false})";

std::optional<std::string> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFileRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("tether-save-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run of 30 frames on dir/data; returns the exit status and keeps standard output.
    int Run()
    {
        const std::string command = "'" + std::string(TETHER_EXE) +
                                    "' --headless --frames 30 --seed 1 --data-dir '" + Data().string() +
                                    "' >'" + (dir / "out.txt").string() + "' 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        out = ReadFile(dir / "out.txt").value_or("");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    fs::path Data() const { return dir / "data"; }
    std::string SavedJson() const { return Encryptor::DecryptBase64(ReadFile(Data() / "qvpp").value_or("")); }
    std::string FirstStateChange() const
    {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("GameManager state change"))
                return line;
        return "";
    }

    fs::path dir;
    std::string out;
};

// The record with its quit time put back to 0.0, and that quit time.
std::pair<std::string, double> SplitQuitTime(const std::string& json)
{
    static const std::regex quitTime(R"("appQuitTime":([^,}]+))");
    std::smatch match;
    if (!std::regex_search(json, match, quitTime))
        return {json, -1.0};
    return {std::regex_replace(json, quitTime, "\"appQuitTime\":0.0"), std::stod(match[1].str())};
}
} // namespace

TEST_F(SaveFileRun, FirstRunSavesAFreshRecordAtQuit)
{
    const double before = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());
    ASSERT_EQ(Run(), 0) << out;
    const double after = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());

    const std::optional<std::string> bytes = ReadFile(Data() / "qvpp");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find_first_of("\r\n"), std::string::npos); // one Base64 line, no line break
    const auto [record, quitTime] = SplitQuitTime(SavedJson());
    EXPECT_EQ(record, kFreshJson);
    EXPECT_GE(quitTime, before - 1.0 / 60); // minutes; the printed digits may round the last bit
    EXPECT_LE(quitTime, after + 1.0 / 60);

    EXPECT_EQ(FirstStateChange(), "GameManager state change from Menu to Menu");
    EXPECT_EQ(ReadFile(Data() / "analytics.jsonl").value_or(""), ""); // no level was started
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
