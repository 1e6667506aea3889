// The tether executable's command line: bad flags are one line and status 2, headless runs stop where
// asked and quit cleanly, replay and record reproduce input, and --clear-data clears.
//
// Runs the real executable (TETHER_EXE) with its output captured to files.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace tether::e2e;

// Gives each test its own folder for data, assets and recordings, removed afterwards. The helpers
// below return pieces of a shell command line, to be joined with spaces.
class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override { dir = FreshTestDirectory("cli"); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `prefix tether args` (prefix: e.g. a `timeout` wrapper) in the shell.
    RunResult Run(const std::string& args, const std::string& prefix = "")
    {
        return RunTether(args, dir, prefix);
    }

    // An assets folder of our own whose main scene is one empty object, so these runs do not depend on
    // the game's content.
    std::string FixtureAssets()
    {
        fs::create_directories(dir / "assets" / "scenes");
        // The temporary stream closes with the statement, so the scene is complete before the game
        // starts.
        std::ofstream(dir / "assets" / "scenes" / "main.json") << R"({"name": "Main"})";
        return "--assets '" + (dir / "assets").string() + "'";
    }
    // The folder is named but not created here, which lets a test tell whether the game touched
    // it.
    std::string DataDir() { return "--data-dir '" + (dir / "data").string() + "'"; }
    // Quoted for the shell. To open the same file from the test, use dir / name, since the quotes
    // would become part of the path.
    std::string Path(const std::string& name) { return "'" + (dir / name).string() + "'"; }

    fs::path dir;
};

// ---- Wrong flags and values ----

TEST_F(CommandLineTest, WrongFlagOrValueIsOneLineNamingTheFlagAndStatusTwo)
{
    struct Case
    {
        std::string args;
        std::string named; // what the line must mention
    };
    // The loop appends --headless to each entry. A bare --frames is therefore followed by another
    // flag where its value should be, and --screenshot is tried in a headless run.
    const Case cases[] = {
        {"--no-such-flag", "--no-such-flag"},
        {"--frames notanumber", "--frames"},
        {"--frames -3", "--frames"},
        {"--frames", "--frames"},
        {"--seconds soon", "--seconds"},
        {"--seconds -1", "--seconds"},
        {"--seed abc", "--seed"},
        {"--levels 0", "--levels"},
        {"--input /nonexistent/replay.txt", "--input"},
        {"--assets /nonexistent/assets", "--assets"},
        {"--screenshot shot.png", "--screenshot"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args);
        RunResult result = Run(c.args + " --headless " + DataDir());
        EXPECT_EQ(result.status, 2);
        std::vector<std::string> lines = Lines(result.err);
        // Stops this test unless there is exactly one line, because the checks below index
        // lines[0].
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_EQ(result.out, ""); // the game did not start
        // A refused command line must leave no trace, not even an empty data folder.
        EXPECT_FALSE(fs::exists(dir / "data"));
    }
}

TEST_F(CommandLineTest, HelpListsTheFlagsAndExitsZero)
{
    RunResult result = Run("--help");
    EXPECT_EQ(result.status, 0);
    for (const char* flag :
         {"--headless", "--frames", "--seconds", "--seed", "--data-dir", "--assets", "--log", "--input",
          "--record", "--screenshot", "--autoplay", "--levels", "--clear-data", "--verbose"})
        EXPECT_NE(result.out.find(flag), std::string::npos) << flag;
}

// ---- Headless runs ----

// Needs the game's own assets/scenes/main.json.
TEST_F(CommandLineTest, HeadlessRunOfTheMainSceneExitsZero)
{
    RunResult result = Run("--headless --frames 120 " + DataDir());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// The recording has one line per frame, which makes it the frame counter for this test.
TEST_F(CommandLineTest, HeadlessRunStopsAtFramesOrSecondsAndLogsTheSeed)
{
    struct Case
    {
        std::string args;
        std::size_t frames;
    };
    // Headless time advances 60 frames a second, so 0.5 seconds is 30 frames and 0.1 is 6. With
    // both limits given the earlier one wins: 10 frames against the 60 of one second.
    const Case cases[] = {
        {"--frames 120", 120},           {"--seconds 0.5", 30}, {"--seconds 0.1", 6},
        {"--frames 10 --seconds 1", 10}, {"--frames 0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args);
        RunResult result = Run("--headless --seed 42 " + c.args + " --record " + Path("rec.txt") + " " +
                               FixtureAssets() + " " + DataDir());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Lines(result.out).at(0), "Seed: 42");
        std::vector<std::string> recorded = Lines(ReadFile(dir / "rec.txt"));
        // Guards the subtraction below, which is unsigned and would wrap to a huge number for a
        // file with fewer than two lines.
        ASSERT_GE(recorded.size(), 2u);
        EXPECT_EQ(recorded.size() - 2, c.frames); // header, comment, one line per frame
        if (c.frames > 0)
        {
            // Frames are numbered from 1, so the last line carries the frame count. The zeros are
            // the untouched pointer: not down, at 0 0, no back.
            EXPECT_EQ(recorded.back(), std::to_string(c.frames) + " 0 0 0 0");
        }
    }
}

TEST_F(CommandLineTest, WithoutSeedARandomSeedIsLogged)
{
    RunResult first = Run("--headless --frames 1 " + FixtureAssets() + " " + DataDir());
    RunResult second = Run("--headless --frames 1 " + FixtureAssets() + " " + DataDir());
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    std::string a = Lines(first.out).at(0), b = Lines(second.out).at(0);
    ASSERT_EQ(a.rfind("Seed: ", 0), 0u) << a;
    // Six characters is the length of "Seed: ", which leaves the number to parse.
    EXPECT_NO_THROW((void)std::stoull(a.substr(6)));
    EXPECT_NE(a, b); // two fresh seeds
}

// timeout sends SIGTERM after two seconds. With --preserve-status it returns the game's own exit
// status instead of the 124 it normally reports for a timeout, so the 0 checked here comes from
// the game.
TEST_F(CommandLineTest, TerminationSignalQuitsCleanly)
{
    // No frame limit: the run goes on until SIGTERM, then quits as an application quits, status 0.
    RunResult result = Run("--headless --record " + Path("rec.txt") + " " + FixtureAssets() + " " + DataDir(),
                           "timeout --preserve-status -s TERM 2");
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> recorded = Lines(ReadFile(dir / "rec.txt"));
    // The header and the comment take two lines, so more than two means at least one frame.
    EXPECT_GT(recorded.size(), 2u); // it ran frames before the signal
}

TEST_F(CommandLineTest, LogFileTakesTheLogLines)
{
    RunResult result = Run("--headless --frames 1 --seed 5 --log " + Path("run.log") + " " + FixtureAssets() +
                           " " + DataDir());
    ASSERT_EQ(result.status, 0) << result.err;
    // With --log the lines move to the file; they are not written to both places.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(ReadFile(dir / "run.log")).at(0), "Seed: 5");
}

// ---- Input replay and record ----

TEST_F(CommandLineTest, ReplayedInputIsRecordedBackFrameForFrame)
{
    // The replay lists changes, not frames. Frame 1 comes before the first entry and is all zeros,
    // and frame 3 repeats frame 2. Position and down hold until the next entry, but back lasts a
    // single frame: 1 on frame 4, 0 again on frame 5. The decimals also check that coordinates are
    // written back with the same digits.
    std::ofstream(dir / "in.txt") << "tether-input 1\n"
                                     "2 1 100.5 200.25 0\n"
                                     "4 0 0.1 959.99994 1\n";
    RunResult result = Run("--headless --frames 6 --input " + Path("in.txt") + " --record " +
                           Path("out.txt") + " " + FixtureAssets() + " " + DataDir());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / "out.txt"), "tether-input 1\n"
                                         "# frame down x y back\n"
                                         "1 0 0 0 0\n"
                                         "2 1 100.5 200.25 0\n"
                                         "3 1 100.5 200.25 0\n"
                                         "4 0 0.1 959.99994 1\n"
                                         "5 0 0.1 959.99994 0\n"
                                         "6 0 0.1 959.99994 0\n");
}

TEST_F(CommandLineTest, MalformedReplayIsOneLineNamingFileAndLine)
{
    std::ofstream(dir / "in.txt") << "tether-input 1\n1 0 0 0 0\n2 1 x 0 0\n";
    RunResult result =
        Run("--headless --frames 6 --input " + Path("in.txt") + " " + FixtureAssets() + " " + DataDir());
    // Status 1, not 2: the flag and its file are acceptable, and the fault is in the contents.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tether: " + (dir / "in.txt").string() + ":3: x: expected a number, got \"x\"\n");
}

// ---- Assets and data ----

// An installed copy reads the assets folder beside the executable; without one, the repository's.
TEST_F(CommandLineTest, AssetsFolderBesideTheExecutableIsTheDefault)
{
    const fs::path bin = dir / "bin";
    fs::create_directories(bin / "assets" / "scenes");
    std::ofstream(bin / "assets" / "scenes" / "main.json") << R"({"name": "Main"})";
    // The program is copied because the default depends on where the executable lies. bin gets an
    // assets folder beside it and bare gets none, which forces the fallback.
    fs::copy_file(TETHER_EXE, bin / "tether");
    fs::create_directories(dir / "bare");
    fs::copy_file(TETHER_EXE, dir / "bare" / "tether");
    const struct
    {
        fs::path exe;
        std::string assets;
    } cases[] = {{bin / "tether", (bin / "assets").string()}, {dir / "bare" / "tether", TETHER_ASSETS_DIR}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.exe.string());
        // Calls the shell directly, since each case starts its own copy of the executable. Both
        // output streams go to one file.
        const int status = std::system((Quoted(c.exe) + " --headless --frames 1 --verbose " + DataDir() +
                                        " >" + Path("out.txt") + " 2>&1 </dev/null")
                                           .c_str());
        const std::string out = ReadFile(dir / "out.txt");
        ASSERT_EQ(ExitStatus(status), 0) << out;
        const std::vector<std::string> lines = Lines(out);
        ASSERT_GE(lines.size(), 2u) << out;
        // The seed takes the first line, so the assets folder is expected on the second.
        EXPECT_EQ(lines[1], "[debug] Assets: " + c.assets);
    }
}

TEST_F(CommandLineTest, MissingMainSceneIsOneLineNamingItAndStatusOne)
{
    // The folder exists, so the --assets flag itself is accepted. The run fails later, on the
    // missing scene, with status 1 where a nonexistent folder gives 2.
    fs::create_directories(dir / "empty-assets");
    RunResult result = Run("--headless --frames 1 --assets " + Path("empty-assets") + " " + DataDir());
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find("main.json"), std::string::npos) << lines[0];
}

TEST_F(CommandLineTest, ClearDataDeletesSaveAndPreferencesThenExits)
{
    fs::create_directories(dir / "data");
    // The contents are placeholders; clearing must work without a readable save.
    std::ofstream(dir / "data" / "qvpp") << "saved";
    std::ofstream(dir / "data" / "prefs.json") << R"({"a":1})";
    std::ofstream(dir / "data" / "analytics.jsonl") << "{}\n";
    RunResult result = Run("--clear-data " + DataDir());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("All data cleared!\n"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(dir / "data" / "qvpp"));
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.json"));
    EXPECT_TRUE(fs::exists(dir / "data" / "analytics.jsonl")); // not the game's progress
}

TEST_F(CommandLineTest, ClearDataOnAFileInPlaceOfTheDataFolderFailsAndSaysSo)
{
    // A plain file where the folder should be makes clearing fail without depending on file
    // permissions.
    std::ofstream(dir / "data") << "not a folder";
    RunResult result = Run("--clear-data " + DataDir());
    EXPECT_NE(result.status, 0);
    // The streams are joined because the test does not fix which one carries the message.
    const std::string all = result.out + result.err;
    EXPECT_EQ(all.find("All data cleared!"), std::string::npos) << all;
    EXPECT_NE(all.find("Not all data could be cleared"), std::string::npos) << all;
    // The file in the way must keep its contents: a failed clear may not delete or overwrite it.
    EXPECT_EQ(ReadFile(dir / "data"), "not a folder");
}
} // namespace
