// Determinism pinned down: a committed bot recording of each authored level, replayed with --state-hashes
// from a save at that level and a fixed seed, must pass through exactly the game states pinned below (the
// hash of every 60th frame and of the last one, the frame of the win).
//
// A deliberate change of behaviour updates these values in the same commit, with the reason in its
// message. To print fresh values (a table to paste over kPinned, then clang-format):
//
//     build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter=StateHashTest.DISABLED_PrintPinned
//
// When the recordings themselves no longer win (the input means something else now), the bot records them
// again into tests/data/replays/ (--autoplay --levels 1 from the same saves and seeds) with
// --gtest_filter=StateHashTest.DISABLED_RecordReplays; then print the table again.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace tether::e2e;

// What the replay of one level's recording passes through.
struct PinnedRun
{
    int level;                       // 0-based progress level of the save the replay starts from
    std::int64_t lastFrame;          // the frame of the win, after which --levels 1 stops the run
    std::vector<const char*> hashes; // at frames 60, 120, 180... up to the last frame
    const char* lastHash;            // at the last frame
};

const PinnedRun kPinned[] = {
    {0,
     319,
     {"7a58fcbc72c23115", "91125ff8ff102cdf", "98242c325f5780cb", "a47d0a9e84bff29a", "ff6f2f7043835ff3"},
     "a957bbcee9c4400a"},
    {1,
     327,
     {"8fe711b47b27517b", "babc84ef7d727e63", "859838923cfb0c2a", "46b179ba20faa0e8", "140b632f1127a537"},
     "5f6e95af445b5aa0"},
    {2,
     337,
     {"ba4e54cd1f2daa37", "0123d5dde6626056", "c225e031ed2e5bee", "4baaf1571585a8a2", "9e55504c59fd6f80"},
     "ffbfa7ba468e52a2"},
    {3,
     342,
     {"bfe8a52368baf334", "007143353f885f5c", "95546522dd4b6913", "44163ed923f1299c", "316d3af507b7f9f4"},
     "e6d1f7952ad2dfe9"},
    {4,
     440,
     {"6fd715cd7dc8872e", "9aac89088013b416", "03b8dac0418ea670", "db47884765602d20", "5fc2376e9f645ce5",
      "19f540a6e9cf887f", "c92da8ab64f81cc5"},
     "4356946360bed912"},
};

constexpr int kEvery = 60;         // frames between two pinned hashes
constexpr int kAuthoredLevels = 5; // the levels with a recording, from progress 0

struct FrameHash
{
    std::int64_t frame = 0;
    std::string hash;
};

class StateHashTest : public GameRunTest
{
protected:
    static fs::path Recording(int level)
    {
        return fs::path(TETHER_TEST_DATA_DIR) / "replays" / ("level" + std::to_string(level + 1) + ".rec");
    }

    // `args` with --levels 1 and the level's seed (20 + level), from a save at that level, as the replay
    // tests run each authored level. Fails the test unless the run wins the level.
    void WinLevel(int level, const std::string& args)
    {
        ResetData(level);
        const RunResult run = RunGame(args + " --levels 1 --seed " + std::to_string(20 + level));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(SavedLevel(), level + 1) << "the run did not win; see its log:\n"
                                           << ReadFile(File("run.log"));
    }

    // Replays the level's recording with --state-hashes (and --record into replay.rec); the hash file's
    // lines.
    std::vector<FrameHash> ReplayHashes(int level)
    {
        WinLevel(level, "--input " + Quoted(Recording(level)) + " --record " + Quoted(File("replay.rec")) +
                            " --state-hashes " + Quoted(File("hashes.txt")));
        std::vector<FrameHash> hashes;
        for (const std::string& line : Lines(ReadFile(File("hashes.txt"))))
        {
            const std::size_t space = line.find(' ');
            hashes.push_back(FrameHash{std::stoll(line.substr(0, space)),
                                       space == std::string::npos ? "" : line.substr(space + 1)});
        }
        return hashes;
    }
};

TEST_F(StateHashTest, ReplayedLevelsPassThroughThePinnedStates)
{
    ASSERT_EQ(std::size(kPinned), static_cast<std::size_t>(kAuthoredLevels)) << "one pinned run per level";
    for (const PinnedRun& pinned : kPinned)
    {
        SCOPED_TRACE("level " + std::to_string(pinned.level + 1));
        const std::vector<FrameHash> hashes = ReplayHashes(pinned.level);
        // Hashing reads the game and changes nothing in it: the replay took the recorded input on every
        // frame up to the same last frame.
        EXPECT_EQ(ReadFile(File("replay.rec")), ReadFile(Recording(pinned.level)));

        // One line per frame, in order, each a 16-digit hex hash.
        ASSERT_EQ(static_cast<std::int64_t>(hashes.size()), pinned.lastFrame);
        for (std::size_t i = 0; i < hashes.size(); ++i)
        {
            ASSERT_EQ(hashes[i].frame, static_cast<std::int64_t>(i + 1));
            ASSERT_EQ(hashes[i].hash.size(), 16u) << "frame " << hashes[i].frame;
            ASSERT_EQ(hashes[i].hash.find_first_not_of("0123456789abcdef"), std::string::npos);
        }

        ASSERT_EQ(pinned.hashes.size(), hashes.size() / kEvery);
        for (std::size_t i = 0; i < pinned.hashes.size(); ++i)
            EXPECT_EQ(hashes[(i + 1) * kEvery - 1].hash, pinned.hashes[i]) << "frame " << (i + 1) * kEvery;
        EXPECT_EQ(hashes.back().hash, pinned.lastHash);
    }
}

TEST_F(StateHashTest, UnwritableHashFileIsOneLineNamingTheFlagAndStatusTwo)
{
    ResetData();
    const RunResult run = RunGame("--state-hashes " + Quoted(dir / "no-such-folder" / "hashes.txt"));
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("tether: --state-hashes: ")) << lines[0];
    EXPECT_EQ(StateChanges(ReadFile(File("run.log"))).size(), 0u); // the game did not start
}

// Prints kPinned afresh from the committed recordings (see the top of this file).
TEST_F(StateHashTest, DISABLED_PrintPinned)
{
    std::string table = "const PinnedRun kPinned[] = {\n";
    for (int level = 0; level < kAuthoredLevels; ++level)
    {
        const std::vector<FrameHash> hashes = ReplayHashes(level);
        ASSERT_FALSE(hashes.empty());
        table += "    {" + std::to_string(level) + ", " + std::to_string(hashes.back().frame) + ", {";
        for (std::size_t frame = kEvery; frame <= hashes.size(); frame += kEvery)
            table += std::string(frame == kEvery ? "" : ", ") + "\"" + hashes[frame - 1].hash + "\"";
        table += "}, \"" + hashes.back().hash + "\"},\n";
    }
    table += "};\n";
    std::fputs(table.c_str(), stdout);
}

// Records the bot's winning run of each authored level over the committed recordings (see the top of this
// file).
TEST_F(StateHashTest, DISABLED_RecordReplays)
{
    for (int level = 0; level < kAuthoredLevels; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        WinLevel(level, "--autoplay --record " + Quoted(Recording(level)));
    }
}
} // namespace
