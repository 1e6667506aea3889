// Input: the per-frame pointer flags latched from a source, and pointer capture by the UI.

#include "engine/input/Input.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace tether
{
namespace
{
PointerFrame Up(float x = 0, float y = 0)
{
    return {false, {x, y}, false};
}
PointerFrame Held(float x, float y)
{
    return {true, {x, y}, false};
}
PointerFrame Back(float x, float y)
{
    return {false, {x, y}, true};
}

struct Flags
{
    bool down, held, up, back;
    bool operator==(const Flags&) const = default;
};

class PointerReader final : public Component
{
    TETHER_COMPONENT(PointerReader)
public:
    std::vector<glm::vec2> seen;
    void Update() override { seen.push_back(GetWorld().GetSystem<Input>().PointerPosition()); }
};

Flags Read(const Input& input)
{
    return {input.GetPointerDown(), input.GetPointer(), input.GetPointerUp(), input.GetBackKeyDown()};
}
} // namespace

TEST(Input, FlagsFollowThePointerFrameByFrame)
{
    World world{1};
    Input& input = world.GetSystem<Input>();
    input.SetSource(std::make_unique<ScriptedInput>(std::vector<PointerFrame>{
        Up(), Held(10, 20), Held(11, 22), Up(11, 22), Held(5, 5), Up(5, 5), Back(5, 5)}));
    const Flags expected[] = {
        {false, false, false, false},                              // up
        {true, true, false, false},                                // pressed this frame
        {false, true, false, false},                               // still held
        {false, false, true, false},                               // released this frame
        {true, true, false, false},                                // a new press
        {false, false, true, false},  {false, false, false, true}, // back key
        {false, false, false, false}, // past the script: up, and the back press is not repeated
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(Read(input), expected[i]);
    }
    EXPECT_EQ(input.PointerPosition(), glm::vec2(5, 5)); // the script's last position is kept
}

TEST(Input, PositionIsReadInTheFrameBeforeUpdates)
{
    // A component reads the pointer in Update; it must see this frame's state, not the last one.
    World world{1};
    Input& input = world.GetSystem<Input>();
    input.SetSource(std::make_unique<ScriptedInput>(std::vector<PointerFrame>{Held(1, 2), Held(3, 4)}));
    PointerReader& reader = world.CreateObject("Reader").AddComponent<PointerReader>();
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(reader.seen, (std::vector<glm::vec2>{{1, 2}, {3, 4}}));
}

TEST(Input, CaptureHidesThePointerFromTheGameButNotTheRawState)
{
    World world{1};
    Input& input = world.GetSystem<Input>();
    input.SetSource(std::make_unique<ScriptedInput>(
        std::vector<PointerFrame>{Held(1, 1), Held(1, 1), Up(1, 1), Held(2, 2)}));
    input.SetPointerCaptured(true); // a button took the press
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Read(input), (Flags{false, false, false, false}));
    EXPECT_TRUE(input.RawPointerDown());
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Read(input), (Flags{false, false, false, false}));
    EXPECT_TRUE(input.RawPointer());
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Read(input), (Flags{false, false, false, false}));
    EXPECT_TRUE(input.RawPointerUp());
    EXPECT_TRUE(input.IsPointerCaptured()); // stays until the UI lets go

    input.SetPointerCaptured(false);
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(Read(input), (Flags{true, true, false, false}));
}

TEST(Input, WithoutASourceThePointerStaysUp)
{
    World world{1};
    Input& input = world.GetSystem<Input>();
    std::vector<std::int64_t> observed;
    input.SetObserver(
        [&](std::int64_t frame, const PointerFrame& state)
        {
            observed.push_back(frame);
            EXPECT_EQ(state, PointerFrame{});
        });
    for (int i = 0; i < 3; ++i)
    {
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(Read(input), (Flags{false, false, false, false}));
    }
    EXPECT_EQ(observed, (std::vector<std::int64_t>{1, 2, 3}));
}
} // namespace tether
