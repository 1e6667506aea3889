// Replay files: a recording reproduces its source exactly; hand-written gaps carry; bad lines are named.

#include "engine/input/ReplayInput.h"

#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
        bool down = (i / 7) % 2 == 1;
        frames.push_back(
            {down, {0.1f * t + 1.0f / 3.0f, 959.99994f - std::sqrt(t) * 123.456789f}, i % 11 == 5});
    }
    frames.push_back({true, {1e-7f, -0.0f}, false});
    frames.push_back({true, {16777216.0f, 3.4028235e38f}, true});
    return frames;
}

struct Observed
{
    PointerFrame state;
    bool down, held, up;
    bool operator==(const Observed&) const = default;
};

std::vector<Observed> RunFrames(std::unique_ptr<InputSource> source, int frames,
                                InputRecorder* recorder = nullptr)
{
    World world{7};
    Input& input = world.GetSystem<Input>();
    input.SetSource(std::move(source));
    if (recorder)
        recorder->Attach(input);
    std::vector<Observed> seen;
    for (int i = 0; i < frames; ++i)
    {
        world.Frame(1.0f / 60.0f);
        seen.push_back(
            {input.LatchedFrame(), input.GetPointerDown(), input.GetPointer(), input.GetPointerUp()});
    }
    return seen;
}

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
    const fs::path file =
        fs::temp_directory_path() / ("tether-replay-" + std::to_string(::getpid()) + ".txt");
    const std::vector<PointerFrame> script = AwkwardScript();
    const int frames = static_cast<int>(script.size()) + 3; // a few frames past the script's end
    std::vector<Observed> original;
    {
        std::string error;
        auto recorder = InputRecorder::Open(file, error);
        ASSERT_TRUE(recorder) << error;
        original = RunFrames(std::make_unique<ScriptedInput>(script), frames, recorder.get());
    }
    std::string error;
    auto replay = ReplayInput::Load(file, error);
    ASSERT_TRUE(replay) << error;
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
}

TEST(ReplayInput, FormatLineWritesShortestExactFloats)
{
    EXPECT_EQ(FormatReplayLine(12, {true, {270.0f, 0.1f}, false}), "12 1 270 0.1 0");
    EXPECT_EQ(FormatReplayLine(1, {false, {-1.5f, 1e-7f}, true}), "1 0 -1.5 1e-07 1");
}

TEST(ReplayInput, MalformedFilesNameTheFileAndLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "test.replay:1: expected the header \"tether-input 1\", got \"\""},
        {"1 0 0 0 0\n", "test.replay:1: expected the header \"tether-input 1\", got \"1 0 0 0 0\""},
        {"tether-input 2\n", "test.replay:1: format version 2 is not supported (this build reads 1)"},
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
        EXPECT_EQ(ReplayInput::Parse(c.text, "test.replay", error), nullptr);
        EXPECT_EQ(error, c.error);
    }

    // A line of anything (terminal escapes, stray bytes, megabytes without a break) is quoted escaped and
    // cut, so that the error stays one short readable line.
    {
        std::string error;
        const std::string junk = "tether-input 1\n1 0 \x1b[2J\xff\r\x07 " + std::string(1 << 20, 'z') + "\n";
        EXPECT_EQ(ReplayInput::Parse(junk, "test.replay", error), nullptr);
        EXPECT_EQ(error,
                  "test.replay:2: expected 5 fields \"<frame> <down 0|1> <x> <y> <back 0|1>\", got \"1 0 "
                  "\\x1b[2J\\xff\\r\\x07 " +
                      std::string(60 - 12, 'z') + "...\"");
    }

    std::string error;
    EXPECT_EQ(ReplayInput::Load("/nonexistent/replay.txt", error), nullptr);
    EXPECT_EQ(error, "/nonexistent/replay.txt: cannot open the input file");
}
} // namespace tether
