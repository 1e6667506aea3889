// Log: a long run keeps only its latest lines in memory, while the file still gets every line.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tether
{
TEST(Log, LongRunKeepsTheLatestLinesWithinTheBoundAndWritesEveryLine)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("tether-log-" + std::to_string(::getpid()) + "-LongRun.log");
    constexpr std::size_t kWritten = 5 * Log::kMaxKeptLines + 123;
    {
        Log log;
        ASSERT_TRUE(log.SetFile(path.string()));
        for (std::size_t i = 0; i < kWritten; ++i)
        {
            log.Warning("line {}", i);
            ASSERT_LE(log.Lines().size(), Log::kMaxKeptLines);
        }

        // The kept lines are the latest ones, in order, and at least half the bound of them.
        const auto& lines = log.Lines();
        ASSERT_GE(lines.size(), Log::kMaxKeptLines / 2);
        const std::size_t first = kWritten - lines.size();
        for (std::size_t k = 0; k < lines.size(); ++k)
            ASSERT_EQ(lines[k], "[warning] line " + std::to_string(first + k)) << "kept line " << k;

        log.ClearLines();
        log.Info("after clearing");
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"after clearing"});
    }

    std::vector<std::string> written;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            written.push_back(line);
    }
    std::filesystem::remove(path);
    ASSERT_EQ(written.size(), kWritten + 1);
    for (std::size_t i = 0; i < kWritten; ++i)
        ASSERT_EQ(written[i], "[warning] line " + std::to_string(i));
    EXPECT_EQ(written.back(), "after clearing");
}
} // namespace tether
