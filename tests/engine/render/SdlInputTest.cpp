// SDL events to the game's pointer and back key: the mapping into viewport pixels (bottom-left origin),
// and the whole road through a windowed run (focus, back key, pointer, quit).

#include "engine/render/gl/SdlInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/WindowedRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tether
{
namespace
{
// Coordinates are window points from the top left, as SDL reports them. Zeroing the event first
// leaves the fields not set here at defined values.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1, and not as points: 0.5 across a
// window 540 wide is 270.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// SDL sets `repeat` to nonzero on the key-down events it sends while a key is held.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

// A 540 x 960 point window.
ViewportMapping Plain()
{
    ViewportMapping m;
    // With all three sizes equal the scale is 1 and only y changes: (100, 200) becomes (100, 960 -
    // 200) = (100, 760).
    m.WindowPoints = m.DrawablePixels = m.ViewportSize = {540.0f, 960.0f};
    return m;
}

struct MappingCase
{
    const char* name;
    ViewportMapping mapping;
    glm::vec2 windowPoint; // SDL's top-left origin
    glm::vec2 expected;    // viewport pixels, bottom-left origin
};

TEST(SdlInput, MapsWindowPointsToViewportPixels)
{
    // Two pixels per point. (100, 200) scales to (200, 400), and the flip gives y = 1920 - 400 =
    // 1520.
    ViewportMapping hiDpi = Plain();
    hiDpi.DrawablePixels = hiDpi.ViewportSize = {1080.0f, 1920.0f};
    // A viewport 540 wide centred in 800 leaves a bar of (800 - 540) / 2 = 130 on each side. A
    // press at x = 230 lands at 100, and one at x = 20 would land at -110, so it is clamped to 0.
    ViewportMapping letterboxed;
    letterboxed.WindowPoints = letterboxed.DrawablePixels = {800.0f, 960.0f};
    letterboxed.ViewportOrigin = {130.0f, 0.0f};
    letterboxed.ViewportSize = {540.0f, 960.0f};
    const MappingCase cases[] = {
        {"TopLeftIsTopOfViewport", Plain(), {0.0f, 0.0f}, {0.0f, 960.0f}},
        {"YIsFlipped", Plain(), {100.0f, 200.0f}, {100.0f, 760.0f}},
        {"HiDpiDoublesPixels", hiDpi, {100.0f, 200.0f}, {200.0f, 1520.0f}},
        {"BarsShiftX", letterboxed, {230.0f, 960.0f}, {100.0f, 0.0f}},
        {"PressOnBarClampsToEdge", letterboxed, {20.0f, 480.0f}, {0.0f, 480.0f}},
    };
    for (const MappingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::vec2 got = c.mapping.FromWindowPoint(c.windowPoint);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    }
}

TEST(SdlInput, TapBetweenTwoFramesIsSeenAsAPressThenARelease)
{
    SdlPointerSource source;
    const ViewportMapping m = Plain();
    // Both events arrive before the first Next. If the source reported only the latest state, the
    // tap would be lost, so the release has to wait for the following frame.
    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 950), m);
    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 12, 950), m);
    const PointerFrame first = source.Next(1);
    EXPECT_TRUE(first.Down);
    // The position is the latest one, from the release: x = 12 and y = 960 - 950 = 10.
    EXPECT_EQ(first.Position, glm::vec2(12.0f, 10.0f));
    EXPECT_FALSE(source.Next(2).Down);
}

TEST(SdlInput, OnlyTheLeftButtonAndTheFirstFingerArePrimary)
{
    SdlPointerSource source;
    const ViewportMapping m = Plain();
    // HandleEvent returns false for an event it does not use.
    EXPECT_FALSE(source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), m));
    EXPECT_FALSE(source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), m))
        << "mouse events SDL makes from touches would press twice";
    EXPECT_FALSE(source.Next(1).Down);

    source.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), m);
    source.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), m); // a second finger
    source.HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), m);
    PointerFrame frame = source.Next(2);
    EXPECT_TRUE(frame.Down);
    // Still finger 7: 0.5 * 540 = 270 and 960 - 0.25 * 960 = 720. Had finger 8's motion counted,
    // the pointer would be at (54, 864).
    EXPECT_EQ(frame.Position, glm::vec2(270.0f, 720.0f));
    source.HandleEvent(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f), m); // lifting it changes nothing
    EXPECT_TRUE(source.Next(3).Down);
    source.HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), m);
    frame = source.Next(4);
    EXPECT_FALSE(frame.Down);
    // The lift carries a position too, and the pointer takes it: y = 960 - 0.5 * 960 = 480.
    EXPECT_EQ(frame.Position, glm::vec2(270.0f, 480.0f));
}

TEST(SdlInput, EscapeAndAndroidBackAreTheBackKeyOncePerPress)
{
    SdlPointerSource source;
    const ViewportMapping m = Plain();
    source.HandleEvent(Key(SDLK_ESCAPE), m);
    EXPECT_TRUE(source.Next(1).BackPressed);
    // Next uses the press up: a second call without a new key event reports nothing.
    EXPECT_FALSE(source.Next(2).BackPressed);
    source.HandleEvent(Key(SDLK_AC_BACK), m);
    EXPECT_TRUE(source.Next(3).BackPressed);
    source.HandleEvent(Key(SDLK_ESCAPE, 1), m); // key repeat
    source.HandleEvent(Key(SDLK_SPACE), m);
    EXPECT_FALSE(source.Next(4).BackPressed);
}

// Records what the game sees, frame by frame.
class Recorder final : public Component
{
    TETHER_COMPONENT(Recorder)

public:
    std::vector<bool> pauses;
    int quits = 0;
    std::vector<std::int64_t> backFrames;
    std::vector<std::int64_t> pressFrames;
    // Starts outside the viewport, so a press that never arrives cannot match the expected
    // position.
    glm::vec2 pressPosition{-1.0f};

    void Update() override
    {
        const Input& input = GetWorld().GetSystem<Input>();
        const std::int64_t frame = GetWorld().GetTime().FrameCount;
        if (input.GetBackKeyDown())
            backFrames.push_back(frame);
        // The windowed test never releases the button, yet expects a single entry in pressFrames.
        // That holds only if GetPointerDown is true just on the frame the press begins.
        if (input.GetPointerDown())
        {
            pressFrames.push_back(frame);
            pressPosition = input.PointerPosition();
        }
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationQuit() override { ++quits; }
};

void PushWindowEvent(Uint8 windowEvent)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&event);
}

// An offscreen run of fixed 1/60 s frames, at most `maxFrames`.
WindowOptions OffscreenRun(std::int64_t maxFrames)
{
    WindowOptions options;
    options.Offscreen = true;
    options.FixedStep = true;
    // The limit also ends a run whose quit event never arrives, so a failure shows up as a wrong
    // frame count and not as a hang.
    options.MaxFrames = maxFrames;
    return options;
}

TEST(SdlInput, WindowedRunDeliversFocusBackKeyPointerAndQuit)
{
    World world(5);
    world.GetLog().SetQuiet(true);
    Recorder& recorder = world.CreateObject("Recorder").AddComponent<Recorder>();

    // Events pushed before frame n are polled at the start of frame n + 1. The focus goes before frame 2
    // and comes back after three waits: the world stands still in between.
    WindowOptions options = OffscreenRun(30);
    std::int64_t frame = 0;
    int waits = 0;
    std::vector<std::int64_t> framesWhileAway;
    std::vector<std::size_t> pausesWhileAway;
    // Called once per wait while the world is suspended. It has to bring the focus back itself,
    // since BeforeFrame pushes nothing until frames run again.
    options.WhileSuspended = [&]
    {
        framesWhileAway.push_back(world.GetTime().FrameCount);
        pausesWhileAway.push_back(recorder.pauses.size());
        if (++waits == 3)
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    // Counts its own calls, which match the frame about to run. Escape pushed before frame 2 is
    // seen in frame 3, the press from frame 3 in frame 4, and the quit pushed before frame 5 lets
    // that frame finish.
    options.BeforeFrame = [&]
    {
        ++frame;
        SDL_Event event{};
        if (frame == 1)
        {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            return;
        }
        if (frame == 2)
            event = Key(SDLK_ESCAPE);
        else if (frame == 3)
            event = MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
        else if (frame == 5)
            event.type = SDL_QUIT;
        else
            return;
        SDL_PushEvent(&event);
    };
    std::string error;
    ASSERT_TRUE(RunWindowed(world, options, error)) << error;

    // Without this the loop below would pass on an empty list.
    ASSERT_GE(framesWhileAway.size(), 3u);
    for (std::size_t i = 0; i < framesWhileAway.size(); ++i)
    {
        EXPECT_EQ(framesWhileAway[i], 1) << "no frame runs while away";
        EXPECT_EQ(pausesWhileAway[i], 1u) << "paused once, before the wait";
    }
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(recorder.backFrames, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(recorder.pressFrames, (std::vector<std::int64_t>{4}));
    EXPECT_EQ(recorder.pressPosition, glm::vec2(100.0f, 760.0f));
    // The limit is 30, so stopping at 5 can only come from the quit event.
    EXPECT_EQ(world.GetTime().FrameCount, 5) << "closing the window ends the run";
    EXPECT_EQ(recorder.quits, 1);
}

TEST(SdlInput, AMinimisedOrHiddenWindowSuspendsTheWorldUntilItComesBack)
{
    for (const auto& [away, back] : {std::pair{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                                     std::pair{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}})
    {
        World world(5);
        world.GetLog().SetQuiet(true);
        Recorder& recorder = world.CreateObject("Recorder").AddComponent<Recorder>();
        WindowOptions options = OffscreenRun(4);
        std::int64_t frame = 0;
        std::vector<std::int64_t> framesWhileAway;
        // `back` is a structured binding, which lambdas could not capture directly before C++20,
        // so it is copied into a capture of its own. `away` below is handled the same way.
        options.WhileSuspended = [&, back = back]
        {
            framesWhileAway.push_back(world.GetTime().FrameCount);
            if (framesWhileAway.size() == 2)
                PushWindowEvent(static_cast<Uint8>(back));
        };
        options.BeforeFrame = [&, away = away]
        {
            if (++frame == 2)
                PushWindowEvent(static_cast<Uint8>(away));
        };
        std::string error;
        ASSERT_TRUE(RunWindowed(world, options, error)) << error;
        // The event pushed before frame 2 is polled after that frame, so both waits see a count of
        // 2. The second wait pushes the return event, and no third may follow.
        EXPECT_EQ(framesWhileAway, (std::vector<std::int64_t>{2, 2})) << away;
        EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false})) << away;
        // Waits do not use up the frame limit: all 4 frames still run.
        EXPECT_EQ(world.GetTime().FrameCount, 4) << away;
    }
}
} // namespace
} // namespace tether

namespace tether
{
namespace
{
TEST(SdlInput, ShowFpsDrawsTheFrameCounterOverTheScene)
{
    for (const bool show : {false, true})
    {
        // A new world for each setting, so the counter of one run cannot show up in the other.
        World world(5);
        world.GetLog().SetQuiet(true);
        WindowOptions options = OffscreenRun(3);
        options.ShowFps = show;
        // Neither expected value is -1, so the test fails if AfterFrame is never called.
        int commands = -1;
        // Overwritten after each frame, so the check sees the last one. The world has no objects,
        // which leaves the counter as the only source of overlay commands.
        options.AfterFrame = [&](const FrameTiming&)
        { commands = world.GetSystem<Renderer>().LastFrame().OverlayCommands; };
        std::string error;
        ASSERT_TRUE(RunWindowed(world, options, error)) << error;
        EXPECT_EQ(commands, show ? 1 : 0) << "one text command: the counter";
    }
}
} // namespace
} // namespace tether
