#pragma once
// Shared pieces of the end-to-end tests: a scratch folder per test, the real executable (TETHER_EXE) run
// through the shell with its output captured to files, and readers for what a run leaves behind (log
// lines, analytics lines, the save file).

#include "game/core/Encryptor.h"
#include "game/core/PlayerProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tether::e2e
{
namespace fs = std::filesystem;

struct RunResult
{
    int status = -1; // the exit status; 128 + signal when killed by one
    std::string out;
    std::string err;
};

// The file's bytes; nullopt when it cannot be opened.
inline std::optional<std::string> ReadIfExists(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's bytes; "" when it cannot be opened.
inline std::string ReadFile(const fs::path& path)
{
    return ReadIfExists(path).value_or("");
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A path in single quotes for the shell (the test folders hold no quote).
inline std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// std::system's raw status as an exit status.
inline int ExitStatus(int raw)
{
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Runs `prefix tether args` in the shell (prefix: e.g. a `timeout` wrapper), standard input from
// /dev/null, standard output and error through stdout.txt and stderr.txt in `scratch`.
inline RunResult RunTether(const std::string& args, const fs::path& scratch, const std::string& prefix = "")
{
    const fs::path out = scratch / "stdout.txt";
    const fs::path err = scratch / "stderr.txt";
    const std::string command = prefix + " " + Quoted(TETHER_EXE) + " " + args + " >" + Quoted(out) + " 2>" +
                                Quoted(err) + " </dev/null";
    RunResult result;
    result.status = ExitStatus(std::system(command.c_str()));
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

// "" when the texts hold the same lines, else the first line where they part, for a readable failure.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    const std::vector<std::string> left = Lines(a), right = Lines(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i)
    {
        const std::string l = i < left.size() ? left[i] : "(end)";
        const std::string r = i < right.size() ? right[i] : "(end)";
        if (l != r)
            return "line " + std::to_string(i + 1) + ": \"" + l + "\" against \"" + r + "\"";
    }
    return "";
}

// An empty folder for the running test, <temp>/tether-<kind>-<pid>-<test name>.
inline fs::path FreshTestDirectory(const std::string& kind)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() / ("tether-" + kind + "-" + std::to_string(::getpid()) + "-" +
                                                info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// ---- What a run of the game leaves behind ----

// The --frames cap of the game's runs: a safety net far above a level's length (ten minutes of game
// time), so that a run that cannot win still ends.
inline constexpr int kFrameCap = 36000;

// The save file "qvpp" of a data directory as JSON text; "" when missing or undecodable.
inline std::string SavedJson(const fs::path& data)
{
    return Encryptor::DecryptBase64(ReadFile(data / "qvpp"));
}

// The record with its quit time (wall-clock minutes) put back to 0.0, and that quit time (-1 if absent).
inline std::pair<std::string, double> SplitQuitTime(const std::string& json)
{
    static constexpr std::string_view kKey = "\"appQuitTime\":";
    const std::size_t key = json.find(kKey);
    if (key == std::string::npos)
        return {json, -1.0};
    const std::size_t value = key + kKey.size();
    const std::size_t end = json.find_first_of(",}", value);
    if (end == std::string::npos || end == value)
        return {json, -1.0};
    const double minutes = std::stod(json.substr(value, end - value));
    return {json.substr(0, value) + "0.0" + json.substr(end), minutes};
}

// The game flow's "GameManager state change from X to Y" lines of a log, in order.
inline std::vector<std::string> StateChanges(const std::string& log)
{
    std::vector<std::string> changes;
    for (std::string& line : Lines(log))
        if (line.starts_with("GameManager state change from "))
            changes.push_back(std::move(line));
    return changes;
}

// The analytics lines the game appends for a level label.
inline std::string LevelStartedLine(const std::string& label)
{
    return R"({"event":"level_started","level":")" + label + R"("})";
}
inline std::string LevelWonLine(const std::string& label)
{
    return R"({"event":"level_finished","won":true,"score":1.0,"level":")" + label + R"("})";
}

// A test that runs the game headless on its own data directory, dir/data, with the log in a file of dir.
class GameRunTest : public ::testing::Test
{
protected:
    void SetUp() override { dir = FreshTestDirectory("game"); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Data() const { return dir / "data"; }
    fs::path File(const std::string& name) const { return dir / name; }

    // `tether --headless --frames kFrameCap --data-dir dir/data --log dir/<log> args`.
    RunResult RunGame(const std::string& args, const std::string& log = "run.log")
    {
        return RunTether("--headless --frames " + std::to_string(kFrameCap) + " --data-dir " +
                             Quoted(Data()) + " --log " + Quoted(File(log)) + " " + args,
                         dir);
    }

    // Empties the data directory; with `level`, puts a save file there whose progress is at that level.
    void ResetData(std::optional<int> level = std::nullopt)
    {
        fs::remove_all(Data());
        fs::create_directories(Data());
        if (!level)
            return;
        PlayerProgress progress;
        progress.Level = *level;
        std::ofstream(Data() / "qvpp", std::ios::binary) << Encryptor::EncryptBase64(progress.ToJson());
    }

    // The saved progress's Level; -1 when there is no readable save file.
    int SavedLevel() const
    {
        const std::optional<PlayerProgress> progress = PlayerProgress::FromJson(SavedJson(Data()));
        return progress ? progress->Level : -1;
    }

    fs::path dir;
};
} // namespace tether::e2e
