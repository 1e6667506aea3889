// Whole-game runs of the screen flow: the autoplay bot plays three levels through the screens in one run,
// and an offscreen screenshot of every screen is written to the build folder (screenshots/, kept as an
// artifact, not compared).
//
// The screens other than the win panel are reached by replay files that this test writes: it plays the
// main scene headless in its own process, presses the controls where the interface lays them out, and
// records the pointer frame by frame; the executable then replays them offscreen. The win panel comes
// from a recording of the bot's own run.

#include "E2eSupport.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Storage.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Encryptor.h"
#include "game/core/GameManager.h"
#include "game/player/InputManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tether;

namespace
{
namespace fs = std::filesystem;
using e2e::Lines;
using e2e::Quoted;
using e2e::ReadFile;

constexpr std::uint64_t kSeed = 11;
constexpr float kFrame = 1.0f / 60.0f;

fs::path ScreenshotDir()
{
    const fs::path dir = fs::path(TETHER_EXE).parent_path() / "screenshots";
    fs::create_directories(dir);
    return dir;
}

class ScreenFlowTest : public ::testing::Test
{
protected:
    fs::path dir;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("tether-flow-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `prefix tether args`; returns the exit status, standard error in `err`.
    int Run(const std::string& args, std::string* err = nullptr, const std::string& prefix = "")
    {
        const e2e::RunResult result = e2e::RunTether(args, dir, prefix);
        if (err)
            *err = result.err;
        return result.status;
    }
};
} // namespace

// ---- Three levels in one run ----

namespace
{
// The panel each announced state opens (the screen flow's mapping); none for the others.
std::string PanelOf(const std::string& state)
{
    static const std::map<std::string, std::string> mapping = {{"Menu", "Menu"},
                                                               {"Gameplay", "Gameplay"},
                                                               {"GameOverWin", "GameoverWin"},
                                                               {"GameOverLose", "GameoverLose"},
                                                               {"Settings", "Settings"},
                                                               {"Pause", "Pause"}};
    const auto found = mapping.find(state);
    return found == mapping.end() ? "" : found->second;
}
} // namespace

TEST_F(ScreenFlowTest, AutoplayWinsThreeLevelsThroughTheScreensInOneRun)
{
    const fs::path log = dir / "run.log";
    const fs::path data = dir / "data"; // empty: a fresh player
    std::string err;
    const int status = Run("--headless --autoplay --levels 3 --verbose --seed " + std::to_string(kSeed) +
                               " --data-dir " + Quoted(data) + " --log " + Quoted(log),
                           &err);
    ASSERT_EQ(status, 0) << err;

    // Every panel opened where the screen flow puts it: one open per announced state that has a panel,
    // in the order of the announcements (the lose panel after its delay, before play goes on).
    std::vector<std::string> opened, expected;
    const std::string stateChange = "GameManager state change from ";
    for (const std::string& line : Lines(ReadFile(log)))
    {
        if (line.rfind("[debug] Open ", 0) == 0)
            opened.push_back(line.substr(13));
        else if (line.rfind(stateChange, 0) == 0)
        {
            const std::string to = line.substr(line.rfind(" to ") + 4);
            if (const std::string panel = PanelOf(to); !panel.empty())
                expected.push_back(panel);
        }
    }
    EXPECT_EQ(opened, expected);
    ASSERT_GE(opened.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(opened.begin(), opened.begin() + 3),
              (std::vector<std::string>{"Menu", "Gameplay", "GameoverWin"}));
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "GameoverWin"), 3);
    EXPECT_EQ(opened.back(), "GameoverWin");

    // Levels "1", "2" and "3" were won, in that order.
    std::vector<std::string> won;
    for (const std::string& line : Lines(ReadFile(data / "analytics.jsonl")))
    {
        const nlohmann::json report = nlohmann::json::parse(line);
        if (report.at("event") == "level_finished" && report.at("won") == true)
            won.push_back(report.at("level").get<std::string>());
    }
    EXPECT_EQ(won, (std::vector<std::string>{"1", "2", "3"}));

    // The save file ends with the player on the fourth level (index 3).
    const nlohmann::json saved = nlohmann::json::parse(Encryptor::DecryptBase64(ReadFile(data / "qvpp")));
    EXPECT_EQ(saved.at("Level"), 3);
}

// ---- Screens ----

namespace
{
// The main scene played headless in this process, one pointer frame at a time, recorded as a replay file
// the executable reads (one line per frame: frame, down, x, y, back).
class Recorder final : public InputSource
{
public:
    PointerFrame Frame;
    std::vector<PointerFrame> Frames;
    PointerFrame Next(std::int64_t /*frame*/) override
    {
        Frames.push_back(Frame);
        return Frame;
    }
    void Write(const fs::path& path) const
    {
        std::ofstream out(path);
        out << "tether-input 1\n";
        for (std::size_t i = 0; i < Frames.size(); ++i)
            out << fmt::format("{} {} {} {} 0\n", i + 1, Frames[i].Down ? 1 : 0, Frames[i].Position.x,
                               Frames[i].Position.y);
    }
};

class ScriptedGame
{
public:
    World world{kSeed};
    Recorder* finger = nullptr;

    explicit ScriptedGame(const fs::path& data)
    {
        world.GetLog().SetQuiet(true);
        world.GetSystem<Storage>().SetDataDirectory(data);
        auto source = std::make_unique<Recorder>();
        finger = source.get();
        world.GetSystem<Input>().SetSource(std::move(source));
        Resources::LoadScene(world, "main");
    }
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(finger->Frames.size()); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(kFrame);
    }
    GameState State() { return GameManager::Instance(world).GetGameState(); }
    // Frames until the condition holds, at most `limit`; whether it held.
    bool Until(const std::function<bool()>& condition, int limit)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            Frames(1);
        return condition();
    }
    void Tap(const glm::vec2& screen)
    {
        finger->Frame = PointerFrame{true, screen, false};
        Frames(2);
        finger->Frame.Down = false;
        Frames(1);
    }
    // The named button is shown and takes taps.
    bool Clickable(const char* name)
    {
        const Button* button = FindButton(world, name);
        return button && world.GetSystem<UiEvents>().IsClickable(*button);
    }
    // A tap on the named button once it takes taps.
    bool Press(const char* name)
    {
        if (!Until([&] { return Clickable(name); }, 300))
            return false;
        Tap(*TapPoint(*FindButton(world, name)));
        return true;
    }
    glm::vec2 ScreenOf(const glm::vec3& worldPoint)
    {
        return glm::vec2(Camera::Main(world)->WorldToScreenPoint(worldPoint));
    }
};
} // namespace

namespace
{
// Starts the level with a tap away from the controls; true once it is being played.
bool StartLevel(ScriptedGame& game)
{
    game.Frames(20);
    game.Tap(glm::vec2(270.0f, 480.0f));
    return game.Until([&] { return game.State() == GameState::Gameplay; }, 10);
}

// Flings the right ball sideways off the wall until the rig falls into the level's kill zone.
bool LoseTheLevel(ScriptedGame& game)
{
    const glm::vec3 pulls[] = {
        {-3.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}};
    for (const glm::vec3& pull : pulls)
    {
        game.Frames(60); // the rig settles
        const InputManager* rig = InputManager::instance(game.world).Get();
        if (!rig || !rig->IsIdle())
            continue;
        const glm::vec3 ball = rig->RigidbodyRight->GetTransform().Position();
        game.finger->Frame = PointerFrame{true, game.ScreenOf(ball), false};
        game.Frames(1);
        game.finger->Frame.Position = game.ScreenOf(ball + pull);
        game.Frames(6);
        game.finger->Frame.Down = false;
        if (game.Until([&] { return game.State() == GameState::GameOverLose; }, 900))
            return true;
    }
    return false;
}

struct Screen
{
    const char* name;
    std::function<bool(ScriptedGame&)> play; // false when the screen could not be reached
};
} // namespace

TEST_F(ScreenFlowTest, EveryScreenIsShotOffscreen)
{
    const Screen screens[] = {
        {"menu", [](ScriptedGame& game) { return game.Frames(150), true; }},
        {"settings",
         [](ScriptedGame& game)
         {
             game.Frames(20);
             return game.Press("SettingsButton") && (game.Frames(60), game.State() == GameState::Menu);
         }},
        {"gameplay", [](ScriptedGame& game) { return StartLevel(game) && (game.Frames(60), true); }},
        {"pause", [](ScriptedGame& game)
         { return StartLevel(game) && game.Press("PauseButton") && (game.Frames(60), true); }},
        {"lose",
         [](ScriptedGame& game)
         {
             // The lose panel opens after its delay; the shot waits for it to take taps.
             return StartLevel(game) && LoseTheLevel(game) &&
                    game.Until([&] { return game.Clickable("LoseRetryButton"); }, 300) &&
                    (game.Frames(10), true);
         }},
    };
    // Offscreen, and at exactly 1/60 s a frame as this process played it, even where a display exists. GL
    // under SDL leaves LeakSanitizer false positives at exit (libdbus, Mesa), so leak checks are off there.
    const std::string offscreen =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ";
    const fs::path shots = ScreenshotDir();
    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        std::int64_t frames = 0;
        {
            ScriptedGame game(dir / (std::string(screen.name) + "-played"));
            ASSERT_TRUE(screen.play(game));
            frames = game.FrameCount();
            game.finger->Write(dir / "replay.txt");
        }
        const fs::path shot = shots / (std::string(screen.name) + ".png");
        fs::remove(shot);
        std::string err;
        const int status =
            Run("--input " + Quoted(dir / "replay.txt") + " --frames " + std::to_string(frames) + " --seed " +
                    std::to_string(kSeed) + " --data-dir " +
                    Quoted(dir / (std::string(screen.name) + "-shot")) + " --screenshot " + Quoted(shot),
                &err, offscreen);
        EXPECT_EQ(status, 0) << err;
        EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);
    }

    // The win panel: the bot's own run, recorded, then replayed until the panel has faded in.
    std::string err;
    ASSERT_EQ(Run("--headless --autoplay --levels 1 --seed " + std::to_string(kSeed) + " --data-dir " +
                      Quoted(dir / "win-played") + " --record " + Quoted(dir / "win.txt"),
                  &err),
              0)
        << err;
    const std::vector<std::string> recorded = Lines(ReadFile(dir / "win.txt"));
    ASSERT_FALSE(recorded.empty());
    const std::int64_t last = std::stoll(recorded.back().substr(0, recorded.back().find(' ')));
    const fs::path shot = shots / "win.png";
    fs::remove(shot);
    EXPECT_EQ(Run("--input " + Quoted(dir / "win.txt") + " --frames " + std::to_string(last + 50) +
                      " --seed " + std::to_string(kSeed) + " --data-dir " + Quoted(dir / "win-shot") +
                      " --screenshot " + Quoted(shot),
                  &err, offscreen),
              0)
        << err;
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);
}
