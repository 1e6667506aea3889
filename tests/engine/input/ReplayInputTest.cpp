// Replay files: a recording reproduces its source exactly (version 2 with each frame's time and the
// viewport); version 1 files read as before; hand-written gaps carry; bad lines are named.

#include "engine/input/ReplayInput.h"

#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tether
{
namespace fs = std::filesystem;

namespace
{
// Frames with positions that do not survive a careless decimal round trip.
std::vector<PointerFrame> AwkwardScript()
{
    std::vector<PointerFrame> frames;
    for (int i = 0; i < 50; ++i)
    {
        float t = static_cast<float>(i);
        // The pointer changes state every seven frames, up for 0 to 6 and down for 7 to 13, so the
        // recording holds several presses and releases. The back key follows its own rhythm and
        // falls on both states.
        bool down = (i / 7) % 2 == 1;
        frames.push_back(
            {down, {0.1f * t + 1.0f / 3.0f, 959.99994f - std::sqrt(t) * 123.456789f}, i % 11 == 5});
    }
    // These last two frames hold the edge values: a tiny number that needs an exponent, negative
    // zero, 2^24, above which floats no longer hold every whole number, and the largest finite
    // float. They bring the script to 52 frames.
    frames.push_back({true, {1e-7f, -0.0f}, false});
    frames.push_back({true, {16777216.0f, 3.4028235e38f}, true});
    return frames;
}

// Holds both the raw frame that the input latched and the flags derived from it, so a replay has
// to match in what the game sees too. The comparison treats -0 and 0 as equal, which is why the
// sign is tested separately below.
struct Observed
{
    PointerFrame state;
    bool down, held, up;
    bool operator==(const Observed&) const = default;
};

// A window's frame times and viewport, frame n from 1: uneven steps, and a resize every 20 frames.
ReplayFrameConditions WindowedConditions(std::int64_t frame)
{
    ReplayFrameConditions conditions;
    // The result depends on nothing but the frame number, so the recorder, the run and the checks
    // all arrive at the same value. The divisor stays between 30 and 600; frame 1 gives about 1/67
    // s.
    conditions.FrameSeconds = 1.0f / (30.0f + static_cast<float>((frame * 37) % 571)) + 1e-9f;
    // Whole-number division gives a width of 540 for frames 1 to 19, 550 for 20 to 39 and 560 for
    // 40 to 59.
    conditions.Viewport = glm::ivec2(540 + 10 * static_cast<int>(frame / 20), 960);
    return conditions;
}

// Plays a source in a world of its own and notes what the input reports after each frame.
// Recording and replaying both go through here, so the two results can be compared entry by entry.
// The recorder is borrowed and may be null; the source is taken over.
std::vector<Observed> RunFrames(std::unique_ptr<InputSource> source, int frames,
                                InputRecorder* recorder = nullptr, bool windowed = false)
{
    World world{7};
    Input& input = world.GetSystem<Input>();
    input.SetSource(std::move(source));
    // The recorder asks for the conditions while a frame runs, when FrameCount is that frame's
    // number counted from 1. This must agree with the i + 1 used below. The lambda refers to the
    // local world, so it is good only until this function returns.
    if (recorder)
        recorder->Attach(input, [&world] { return WindowedConditions(world.GetTime().FrameCount); });
    std::vector<Observed> seen;
    for (int i = 0; i < frames; ++i)
    {
        world.Frame(windowed ? WindowedConditions(i + 1).FrameSeconds : 1.0f / 60.0f);
        seen.push_back(
            {input.LatchedFrame(), input.GetPointerDown(), input.GetPointer(), input.GetPointerUp()});
    }
    return seen;
}

std::string ReadText(const fs::path& file)
{
    // Binary mode keeps the line endings as they were written. A file that cannot be opened gives
    // an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns null after noting the failure, because GoogleTest's fatal assertions cannot be used in a
// function that returns a value. Callers therefore have to check the result before using it.
std::unique_ptr<ReplayInput> ParseOk(const std::string& text)
{
    std::string error;
    auto replay = ReplayInput::Parse(text, "test.replay", error);
    EXPECT_TRUE(replay) << error;
    return replay;
}
} // namespace

TEST(ReplayInput, RecordingReproducesTheScriptedFramesExactly)
{
    // The process id keeps test processes that run side by side from writing to the same file.
    const fs::path file =
        fs::temp_directory_path() / ("tether-replay-" + std::to_string(::getpid()) + ".txt");
    const std::vector<PointerFrame> script = AwkwardScript();
    const int frames = static_cast<int>(script.size()) + 3; // a few frames past the script's end
    std::vector<Observed> original;
    {
        std::string error;
        // The recorder lives in this inner block so that it is destroyed, and the file finished,
        // before the file is loaded below.
        auto recorder = InputRecorder::Open(file, error);
        ASSERT_TRUE(recorder) << error;
        original = RunFrames(std::make_unique<ScriptedInput>(script), frames, recorder.get());
    }
    std::string error;
    auto replay = ReplayInput::Load(file, error);
    ASSERT_TRUE(replay) << error;
    // A line is written even for frames in which nothing changed, including the three past the
    // script: 52 + 3 = 55 lines.
    EXPECT_EQ(replay->Entries().size(), static_cast<std::size_t>(frames)); // one line per frame
    std::vector<Observed> replayed = RunFrames(std::move(replay), frames);

    ASSERT_EQ(replayed.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed[i], original[i]);
        // Bit for bit, so that -0 and the last ulp survive.
        EXPECT_EQ(std::signbit(replayed[i].state.Position.y), std::signbit(original[i].state.Position.y));
    }
    fs::remove(file);
}

TEST(ReplayInput, FramesWithoutALineKeepThePointerUntilTheFileEnds)
{
    // The text also mixes in a comment, an empty line and one line ending in a carriage return,
    // none of which may disturb the reading. Frames 1, 2, 4, 5 and 7 have no line and must be
    // filled in from what came before.
    auto replay = ParseOk("tether-input 1\n"
                          "# a press held from frame 3 to 5, released at 6; back at 8\n"
                          "\n"
                          "3 1 10 20 0\r\n"
                          "6 0 30 40 0\n"
                          "8 1 50 60 1\n");
    ASSERT_TRUE(replay);
    const PointerFrame expected[] = {
        {false, {0, 0}, false},   // 1: before the first line
        {false, {0, 0}, false},   // 2
        {true, {10, 20}, false},  // 3
        {true, {10, 20}, false},  // 4: carried
        {true, {10, 20}, false},  // 5
        {false, {30, 40}, false}, // 6
        {false, {30, 40}, false}, // 7
        {true, {50, 60}, true},   // 8: the last line
        {false, {50, 60}, false}, // 9: after the end the finger is up and back is not repeated
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(replay->Next(static_cast<std::int64_t>(i + 1)), expected[i]);
    }
    // Frames asked again, backwards and skipping, answer the same.
    for (const std::int64_t frame : {9, 4, 4, 1, 8, 6, 2, 7})
    {
        SCOPED_TRACE(frame);
        // The order jumps back and forth on purpose: the answer has to come from the frame number
        // alone and not from a position left by the previous call. Frame n sits at index n - 1.
        EXPECT_EQ(replay->Next(frame), expected[frame - 1]);
    }
}

TEST(ReplayInput, FormatLineWritesShortestExactFloats)
{
    // The fields are frame, down, x, y and back. 0.1f is written as 0.1 because that is the
    // shortest text that reads back as the same float; more digits would be longer without being
    // more exact.
    EXPECT_EQ(FormatReplayLine(12, {true, {270.0f, 0.1f}, false}), "12 1 270 0.1 0");
    EXPECT_EQ(FormatReplayLine(1, {false, {-1.5f, 1e-7f}, true}), "1 0 -1.5 1e-07 1");
}

TEST(ReplayInput, VersionTwoKeepsEachFrameTimeAndTheViewportChanges)
{
    const fs::path file =
        fs::temp_directory_path() / ("tether-replay2-" + std::to_string(::getpid()) + ".txt");
    const std::vector<PointerFrame> script = AwkwardScript();
    const int frames = static_cast<int>(script.size());
    std::vector<Observed> original;
    {
        std::string error;
        // The last argument asks for format version 2. The run below is windowed, so the times the
        // world is given are the same ones the recorder writes.
        auto recorder = InputRecorder::Open(file, error, 2);
        ASSERT_TRUE(recorder) << error;
        original = RunFrames(std::make_unique<ScriptedInput>(script), frames, recorder.get(), true);
    }
    const std::string text = ReadText(file);
    EXPECT_TRUE(text.starts_with("tether-input 2\n")) << text;
    std::string error;
    auto replay = ReplayInput::Load(file, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->Version(), 2);
    int sizesWritten = 0; // lines of eight fields
    std::istringstream lines(text);
    // Eight fields have seven spaces between them, while a line without a viewport has six fields
    // and so five spaces. The count is tested first, so front() is never called on an empty line.
    for (std::string line; std::getline(lines, line);)
        sizesWritten += std::count(line.begin(), line.end(), ' ') == 7 && line.front() != '#';
    EXPECT_EQ(sizesWritten, 3) << "the viewport on the first line and on each of its two changes";
    for (std::int64_t frame = 1; frame <= frames; ++frame)
    {
        SCOPED_TRACE(frame);
        const ReplayFrameConditions expected = WindowedConditions(frame);
        const ReplayFrameConditions read = replay->ConditionsOf(frame);
        // Compares the bits instead of the values, so a time that came back one rounding step off
        // would fail.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.FrameSeconds),
                  std::bit_cast<std::uint32_t>(expected.FrameSeconds));
        EXPECT_EQ(read.Viewport, expected.Viewport);
    }
    EXPECT_EQ(replay->ConditionsOf(frames + 5).FrameSeconds, kReplayDefaultFrameSeconds) << "past the end";
    // This comes last because it gives the replay away. With the recorded times the whole run must
    // repeat, flags included.
    EXPECT_EQ(RunFrames(std::move(replay), frames, nullptr, true), original);
    fs::remove(file);
}

TEST(ReplayInput, VersionOneFilesReadAsBefore)
{
    auto replay = ParseOk("tether-input 1\n# frame down x y back\n1 0 10 20 0\n3 1 10.5 20 1\n");
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->Version(), 1);
    EXPECT_EQ(replay->Next(3), (PointerFrame{true, {10.5f, 20.0f}, true}));
    // Version 1 lines carry no time and no viewport, so the reader answers with a sixtieth of a
    // second and a size of zero by zero.
    EXPECT_EQ(replay->ConditionsOf(3).FrameSeconds, 1.0f / 60.0f);
    EXPECT_EQ(replay->ConditionsOf(3).Viewport, glm::ivec2(0));
    // A committed recording of a level still loads as it always has.
    std::string error;
    auto level = ReplayInput::Load(fs::path(TETHER_TEST_DATA_DIR) / "replays" / "level1.rec", error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->Version(), 1);
    EXPECT_GT(level->Entries().size(), 100u);
}

TEST(ReplayInput, MalformedFilesNameTheFileAndLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "test.replay:1: expected the header \"tether-input 2\", got \"\""},
        {"1 0 0 0 0\n", "test.replay:1: expected the header \"tether-input 2\", got \"1 0 0 0 0\""},
        {"tether-input 3\n", "test.replay:1: format version 3 is not supported (this build reads 1 to 2)"},
        {"tether-input 0\n", "test.replay:1: format version 0 is not supported (this build reads 1 to 2)"},
        {"tether-input 1\n1 0 0 0 0 0.016\n", "test.replay:2: expected 5 fields \"<frame> <down 0|1> <x> <y> "
                                              "<back 0|1>\", got \"1 0 0 0 0 0.016\""},
        {"tether-input 2\n1 0 0 0 0\n", "test.replay:2: expected 6 or 8 fields \"<frame> <down 0|1> <x> <y> "
                                        "<back 0|1> <dt> [<width> <height>]\", got \"1 0 0 0 0\""},
        {"tether-input 2\n1 0 0 0 0 0.01 540\n",
         "test.replay:2: expected 6 or 8 fields \"<frame> <down 0|1> <x> <y> <back 0|1> <dt> [<width> "
         "<height>]\", got \"1 0 0 0 0 0.01 540\""},
        {"tether-input 2\n1 0 0 0 0 0\n",
         "test.replay:2: dt: expected a number of seconds above 0, got \"0\""},
        {"tether-input 2\n1 0 0 0 0 nan\n",
         "test.replay:2: dt: expected a number of seconds above 0, got \"nan\""},
        {"tether-input 2\n1 0 0 0 0 0.01 540 0\n",
         "test.replay:2: viewport: expected a width and a height in whole pixels from 1, got \"540 0\""},
        {"tether-input 2\n1 0 0 0 0 0.01 5.5 960\n",
         "test.replay:2: viewport: expected a width and a height in whole pixels from 1, got \"5.5 960\""},
        {"tether-input 1\n1 0 0 0\n",
         "test.replay:2: expected 5 fields \"<frame> <down 0|1> <x> <y> <back 0|1>\", got \"1 0 0 0\""},
        {"tether-input 1\n# c\n0 0 0 0 0\n",
         "test.replay:3: frame: expected a whole number from 1, got \"0\""},
        {"tether-input 1\n1.5 0 0 0 0\n",
         "test.replay:2: frame: expected a whole number from 1, got \"1.5\""},
        {"tether-input 1\n2 0 0 0 0\n2 0 0 0 0\n",
         "test.replay:3: frame 2 does not follow frame 2 (frames must increase)"},
        {"tether-input 1\n1 2 0 0 0\n", "test.replay:2: down: expected 0 or 1, got \"2\""},
        {"tether-input 1\n1 1 abc 0 0\n", "test.replay:2: x: expected a number, got \"abc\""},
        {"tether-input 1\n1 1 0 12px 0\n", "test.replay:2: y: expected a number, got \"12px\""},
        {"tether-input 1\n1 1 0 inf 0\n", "test.replay:2: y: expected a number, got \"inf\""},
        {"tether-input 1\n1 1 0 0 yes\n", "test.replay:2: back: expected 0 or 1, got \"yes\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        // The name passed in serves just to label the errors; the text comes from memory and no
        // such file has to exist.
        EXPECT_EQ(ReplayInput::Parse(c.text, "test.replay", error), nullptr);
        EXPECT_EQ(error, c.error);
    }

    // A line of anything (terminal escapes, stray bytes, megabytes without a break) is quoted escaped and
    // cut, so that the error stays one short readable line.
    {
        std::string error;
        // The last line is more than a megabyte long and has too few fields, so the reader has to
        // quote it in its error.
        const std::string junk = "tether-input 1\n1 0 \x1b[2J\xff\r\x07 " + std::string(1 << 20, 'z') + "\n";
        EXPECT_EQ(ReplayInput::Parse(junk, "test.replay", error), nullptr);
        // The quote is cut after 60 characters of the source line, counted before escaping. The
        // part ahead of the z's takes 12: four for "1 0 ", four for the escape sequence, three
        // single bytes and a space. That leaves 48 z's, followed by the dots.
        EXPECT_EQ(error,
                  "test.replay:2: expected 5 fields \"<frame> <down 0|1> <x> <y> <back 0|1>\", got \"1 0 "
                  "\\x1b[2J\\xff\\r\\x07 " +
                      std::string(60 - 12, 'z') + "...\"");
    }

    std::string error;
    // The failure comes before any line is read, so this error names the file without a line
    // number.
    EXPECT_EQ(ReplayInput::Load("/nonexistent/replay.txt", error), nullptr);
    EXPECT_EQ(error, "/nonexistent/replay.txt: cannot open the input file");
}
} // namespace tether
