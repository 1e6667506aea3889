// GameManager: the announcements of every flow in order (messenger, log and analytics on one timeline of
// frames), level loading, the loading guard, coins and saving.

#include "game/core/GameManager.h"

#include "GameTestWorld.h"
#include "game/core/LevelsConfiguration.h"
#include "game/core/Message.h"
#include "game/core/PlayerProgressHelper.h"
#include "game/level/LevelManager.h"
#include "game/ui/GUIGameplayPanel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace tether;
using namespace tether::test;

namespace
{
// Records, with the frame offset from Mark(), every state announcement (with what GameState and
// PreviousGameState read during it), every "GameManager" log line and every new analytics line.
class FlowTimeline
{
public:
    // State announcements, log lines and analytics all go into one list, so a test can compare
    // their order with a single vector. Construct it before the controller to catch the very first
    // announcement as well.
    explicit FlowTimeline(GameTestWorld& game) : _game(game)
    {
        Messenger& messenger = _game.world.GetMessenger();
        messenger.Add<GameState, GameState>(Message::PreGameStateChange, Key(0), Listener("Pre"));
        messenger.Add<GameState, GameState>(Message::PostGameStateChange, Key(1), Listener("Post"));
        _game.world.GetLog().SetListener(
            [this](LogLevel, std::string_view line)
            {
                if (line.starts_with("GameManager"))
                    Record("log " + std::string(line));
            });
    }
    // In the flow test the timeline is declared after the Flow and so is destroyed first. Clearing
    // the listener keeps the World from logging into a recorder that no longer exists.
    ~FlowTimeline() { _game.world.GetLog().SetListener(nullptr); }

    // Starts a new recording at the current frame. Polling comes first so that analytics lines
    // left from the setup are marked as read and then dropped with the rest; without it they would
    // turn up as new after the mark.
    void Mark()
    {
        PollAnalytics();
        _events.clear();
        _base = _game.world.GetTime().FrameCount;
    }
    // The file is read whole, but only the part beyond _analyticsRead is recorded. With 50 bytes
    // seen earlier and 120 now, the last 70 are split into lines. A missing file counts as empty,
    // and std::min keeps substr from throwing if the file has become shorter.
    void PollAnalytics()
    {
        const std::string text = _game.ReadData("analytics.jsonl").value_or("");
        std::istringstream lines(text.substr(std::min(_analyticsRead, text.size())));
        _analyticsRead = text.size();
        for (std::string line; std::getline(lines, line);)
            Record("analytics " + line);
    }
    // Frames are run one by one with a poll after each, so an analytics line gets the offset of
    // the frame that wrote it. Within a frame it therefore stands after the announcements and log
    // lines, whatever the real order was.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            _game.Frames(1);
            PollAnalytics();
        }
    }
    const std::vector<std::string>& Events() const { return _events; }

private:
    // Both listeners have the same owner, so the first byte of the function part is what makes
    // their keys differ.
    ListenerKey Key(int which) const
    {
        ListenerKey key;
        key.owner = this;
        key.function[0] = static_cast<unsigned char>(which);
        return key;
    }
    // The controller is looked up during the announcement and not here, because the timeline is
    // built before any controller exists. The label is kept as a bare pointer, so it must be a
    // string literal or live as long as the listener.
    std::function<void(GameState, GameState)> Listener(const char* what)
    {
        return [this, what](GameState state, GameState previous)
        {
            const GameManager& manager = GameManager::Instance(_game.world);
            Record(fmt::format("{} {}<-{} reads {}/{}", what, EnumName(state), EnumName(previous),
                               EnumName(manager.GetGameState()), EnumName(manager.GetPreviousGameState())));
        };
    }
    void Record(const std::string& what)
    {
        // The offset counts frames since Mark: +0 is something that happened before the next frame
        // ran.
        _events.push_back(fmt::format("+{} {}", _game.world.GetTime().FrameCount - _base, what));
    }

    GameTestWorld& _game;
    std::vector<std::string> _events;
    // Frame number at the last Mark, subtracted from the current one for every entry.
    std::int64_t _base = 0;
    // Length of the analytics file at the last poll, in bytes. Mark does not reset it, because the
    // file itself keeps growing.
    std::size_t _analyticsRead = 0;
};

// A controller in a fresh World, driven to a state the way play gets there.
struct Flow
{
    GameTestWorld game;

    GameManager& Create() { return game.world.CreateObject("GameManager").AddComponent<GameManager>(); }
    GameManager& Manager() { return GameManager::Instance(game.world); }
    // Takes the controller to the state through its public calls. One frame brings Menu, two more
    // bring PreGameplay and then Gameplay, and the remaining states are entered by a call without
    // a further frame. It creates the controller itself, so call it once per Flow, after any save
    // or configuration the controller should find.
    void Reach(GameState state)
    {
        Create();
        game.Frames(1); // Menu
        if (state == GameState::Menu)
            return;
        Manager().StartFirstLevel();
        game.Frames(2); // Gameplay
        switch (state)
        {
            case GameState::Yardstick:
                Manager().OnYardstickStart();
                break;
            case GameState::GameOverWin:
                // A win counts only in Yardstick and is ignored in Gameplay, so this step cannot
                // be left out.
                Manager().OnYardstickStart();
                Manager().OnLevelWin();
                break;
            case GameState::GameOverLose:
                Manager().OnLevelLose();
                break;
            case GameState::PostGameplay:
                Manager().OnPostGameplay();
                break;
            // Gameplay needs nothing more. A state that has no case here ends in Gameplay as well
            // and is caught by the check below.
            default:
                break;
        }
        // A failed ASSERT returns only from Reach; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(Manager().GetGameState(), state);
    }
    // Call this before the controller is created, which then starts from the stored progress.
    // Levels count from zero here, while the analytics labels count from one.
    void SaveLevel(int level)
    {
        PlayerProgress progress;
        progress.Level = level;
        PlayerProgressHelper::SavePlayerProgress(game.world, &progress);
    }
    // Gives "none" while no level exists, as between the teardown and the next load, so a test can
    // compare names without checking for null.
    std::string CurrentLevelName()
    {
        LevelManager* level = Manager().CurrentLevel();
        return level ? level->GetGameObject().GetName() : "none";
    }
    std::string Analytics() { return game.ReadData("analytics.jsonl").value_or(""); }
    // The name of the authored level template for a progress level.
    std::string Authored(int level)
    {
        // at() throws for a level beyond the authored list, so a wrong number in a test cannot
        // read past the end.
        return LevelsConfiguration::Instance(game.world)->AllLevels.at(static_cast<std::size_t>(level)).Name;
    }
};

// The three announcements of one change, as the timeline writes them.
std::vector<std::string> Change(int frame, const char* to, const char* from)
{
    // During Pre the current state is still the old one, and the previous state reads as the old
    // one too. A change from Menu to PreGameplay at frame 1 gives "+1 Pre PreGameplay<-Menu reads
    // Menu/Menu", then Post with "reads PreGameplay/Menu". The log line comes last.
    return {fmt::format("+{} Pre {}<-{} reads {}/{}", frame, to, from, from, from),
            fmt::format("+{} Post {}<-{} reads {}/{}", frame, to, from, to, from),
            fmt::format("+{} log GameManager state change from {} to {}", frame, from, to)};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Returned as a list of one entry so that Join can combine it with the lists from Change.
std::vector<std::string> Report(int frame, const std::string& json)
{
    return {fmt::format("+{} analytics {}", frame, json)};
}

// The flows start without a save, at progress level 0, which analytics reports as "1". After a win
// the next start reports "2".
const std::string kStarted1 = R"({"event":"level_started","level":"1"})";
const std::string kStarted2 = R"({"event":"level_started","level":"2"})";
const std::string kWon1 = R"({"event":"level_finished","won":true,"score":1.0,"level":"1"})";
const std::string kLost1 = R"({"event":"level_finished","won":false,"score":0.0,"level":"1"})";

struct FlowCase
{
    const char* name;
    std::optional<GameState> from;            // nullopt: no controller yet; the action creates it
    std::function<void(GameManager&)> action; // called between frames; offsets count frames after it
    // The complete recording, not a selection. An empty list means that the call must cause no
    // announcement and no report at all.
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a failing
// case by name. Without it the parameter would be printed as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameFlowTest : public ::testing::TestWithParam<FlowCase>
{
};
} // namespace

TEST_P(GameFlowTest, AnnouncesEachChangeInOrder)
{
    const FlowCase& c = GetParam();
    Flow flow;
    // Attached before Reach or Create, so that the announcement on the controller's first frame is
    // heard.
    FlowTimeline timeline(flow.game);
    if (c.from)
        flow.Reach(*c.from);
    // Everything that Reach caused is dropped here, and frame offsets start again at zero.
    timeline.Mark();
    if (c.action)
        c.action(flow.Manager());
    else
        flow.Create();
    // Polled before any frame runs, so a line written by the call itself is recorded at +0. Left
    // to Frames below, it would appear at +1.
    timeline.PollAnalytics();
    // The latest change expected in any case is at +2. The third frame shows that nothing else
    // follows.
    timeline.Frames(3);
    EXPECT_EQ(timeline.Events(), c.expected);
}

// Calls that change the state directly announce it at +0. Those that tear down or load a level do
// so from +1 on: TapOnMenu reports at +0, enters PreGameplay at +1 and Gameplay at +2. In LevelWon
// the report stands after the change because the file is polled after the call, so this order does
// not show which was written first. The last argument makes the case name part of the test name,
// so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    GameManager, GameFlowTest,
    ::testing::Values(
        // The first pair announced is (Menu, Menu), on the first frame.
        FlowCase{"ApplicationStart", std::nullopt, nullptr, Change(1, "Menu", "Menu")},
        FlowCase{"TapOnMenu", GameState::Menu, [](GameManager& m) { m.StartFirstLevel(); },
                 Join({Report(0, kStarted1), Change(1, "PreGameplay", "Menu"),
                       Change(2, "Gameplay", "PreGameplay")})},
        FlowCase{"BallSticksOnFinish", GameState::Gameplay, [](GameManager& m) { m.OnYardstickStart(); },
                 Change(0, "Yardstick", "Gameplay")},
        FlowCase{"YardstickOutsideGameplay",
                 GameState::Yardstick,
                 [](GameManager& m) { m.OnYardstickStart(); },
                 {}},
        FlowCase{"LevelWon", GameState::Yardstick, [](GameManager& m) { m.OnLevelWin(); },
                 Join({Change(0, "GameOverWin", "Yardstick"), Report(0, kWon1)})},
        FlowCase{"WinOutsideYardstick", GameState::Gameplay, [](GameManager& m) { m.OnLevelWin(); }, {}},
        FlowCase{"NextLevel", GameState::GameOverWin, [](GameManager& m) { m.StartLevel(); },
                 Join({Report(0, kStarted2), Change(1, "PreGameplay", "GameOverWin"),
                       Change(2, "Gameplay", "PreGameplay")})},
        FlowCase{"Retry", GameState::GameOverLose, [](GameManager& m) { m.RestartLevel(); },
                 Join({Report(0, kStarted1), Change(1, "PreGameplay", "GameOverLose"),
                       Change(2, "Gameplay", "PreGameplay")})},
        FlowCase{"LevelLost", GameState::Gameplay, [](GameManager& m) { m.OnLevelLose(); },
                 Join({Change(0, "GameOverLose", "Gameplay"), Report(0, kLost1)})},
        FlowCase{"BackToMenu", GameState::GameOverLose, [](GameManager& m) { m.GoToMenu(); },
                 Change(1, "Menu", "GameOverLose")},
        FlowCase{"PostGameplay", GameState::Gameplay, [](GameManager& m) { m.OnPostGameplay(); },
                 Change(0, "PostGameplay", "Gameplay")},
        // The state it already has is announced like any other.
        FlowCase{"SameStateAgain", GameState::PostGameplay, [](GameManager& m) { m.OnPostGameplay(); },
                 Change(0, "PostGameplay", "PostGameplay")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameManager, StateIsSplashScreenUntilTheFirstFrame)
{
    Flow flow;
    GameManager& manager = flow.Create();
    // No frame has run yet. The values checked here are in place as soon as the component has been
    // added.
    EXPECT_EQ(manager.GetGameState(), GameState::SplashScreen);
    EXPECT_EQ(manager.GetPreviousGameState(), GameState::SplashScreen);
    EXPECT_EQ(flow.game.world.GetTime().TargetFrameRate, 60);
    EXPECT_TRUE(manager.GetGameObject().SurvivesSceneChange());
    EXPECT_EQ(manager.CurrentLevel(), nullptr);
}

TEST(GameManager, AuthoredLevelsPlayInsideTheListAndGeneratedOnesAfterIt)
{
    // A list of three authored levels; the generator builds on the EmptyLevel shell.
    GameTestWorld repository;
    // The list is changed on a copy, which each round below puts into its own World.
    auto levels = std::make_shared<LevelsConfiguration>(*LevelsConfiguration::Instance(repository.world));
    // Deliberately not in numeric order, so the test passes only if the level is used as an index
    // into the list and not turned into a name.
    levels->AllLevels = {{"Level03"}, {"Level01"}, {"Level02"}};
    // Index 2 is the last authored level and 3 the first generated one, so an error by one at the
    // border shows up. 9 lies well beyond it.
    const std::pair<int, const char*> cases[] = {
        {0, "Level03"}, {1, "Level01"}, {2, "Level02"}, {3, "EmptyLevel"}, {9, "EmptyLevel"}};
    for (const auto& [level, name] : cases)
    {
        SCOPED_TRACE(level);
        Flow flow;
        // Installed before Reach creates the controller, whose first level is already chosen from
        // this list.
        LevelsConfiguration::SetInstance(flow.game.world, levels);
        flow.SaveLevel(level);
        flow.Reach(GameState::Menu);
        EXPECT_EQ(flow.CurrentLevelName(), name);
        EXPECT_EQ(flow.game.world.FindObjectsOfType<LevelManager>().size(), 1u);
    }
}

TEST(GameManager, LabelsFollowTheLevelWonAndTheNextLevelReplacesTheOld)
{
    Flow flow;
    // Stored level 4 is shown as "5". The win raises the progress to 5, so the next start is
    // labelled "6", as the full analytics text below expects.
    flow.SaveLevel(4);
    flow.Reach(GameState::GameOverWin);
    EXPECT_EQ(flow.Manager().Progress.Level, 5);
    // Kept only to compare addresses. The object is destroyed during the next frame, so it must
    // not be used after that.
    LevelManager* won = flow.Manager().CurrentLevel();

    flow.Manager().StartLevel();
    flow.game.Frames(1); // torn down and replaced at the end of this frame
    EXPECT_NE(flow.Manager().CurrentLevel(), nullptr);
    EXPECT_NE(flow.Manager().CurrentLevel(), won);
    EXPECT_EQ(flow.game.world.FindObjectsOfType<LevelManager>().size(), 1u);
    EXPECT_EQ(flow.Analytics(), R"({"event":"level_started","level":"5"})"
                                "\n"
                                R"({"event":"level_finished","won":true,"score":1.0,"level":"5"})"
                                "\n"
                                R"({"event":"level_started","level":"6"})"
                                "\n");
}

TEST(GameManager, GoToMenuDestroysTheLevelThenLoadsTheNextOneFrameAfterMenu)
{
    Flow flow;
    flow.Reach(GameState::GameOverWin); // level 0 won: authored level 1 comes next
    flow.Manager().GoToMenu();
    EXPECT_EQ(flow.CurrentLevelName(), flow.Authored(0)); // destruction waits for the end of the frame
    flow.game.Frames(1);
    // For this one frame the menu is shown without any level. Code that runs then has to cope with
    // CurrentLevel being null.
    EXPECT_EQ(flow.CurrentLevelName(), "none");
    EXPECT_EQ(flow.Manager().GetGameState(), GameState::Menu);
    flow.game.Frames(1);
    EXPECT_EQ(flow.CurrentLevelName(), flow.Authored(1));
}

TEST(GameManager, HeldPointerStartsTheLevelOnce)
{
    Flow flow;
    flow.Reach(GameState::Menu);
    flow.Manager().StartFirstLevel();
    // The second call comes before any frame has run, when the state is still Menu. The state
    // alone could not turn it away.
    flow.Manager().StartFirstLevel();
    flow.game.Frames(1);
    flow.Manager().StartFirstLevel(); // PreGameplay, still loading
    flow.Manager().StartLevel();      // guarded as well
    flow.game.Frames(2);
    EXPECT_EQ(flow.Manager().GetGameState(), GameState::Gameplay);
    EXPECT_EQ(flow.Analytics(), kStarted1 + "\n");
    // Counted once for four requests, so an ignored request does not touch the progress either.
    EXPECT_EQ(flow.Manager().Progress.globalLevelDoneCount, 1);
    EXPECT_FALSE(flow.Manager().IsLevelLoading());
    EXPECT_EQ(flow.CurrentLevelName(), flow.Authored(0)); // StartFirstLevel plays the level already there
}

TEST(GameManager, DebugLevelPlaysTheLevelPlacedByHandOnce)
{
    Flow flow;
    auto gameplay =
        std::make_shared<GameplayConfiguration>(*GameplayConfiguration::Instance(flow.game.world));
    gameplay->DEBUG_LEVEL = true;
    GameplayConfiguration::SetInstance(flow.game.world, gameplay);
    // Placed before the controller exists, so it is already there when the first level would be
    // loaded.
    flow.game.world.CreateObject("HandPlaced").AddComponent<LevelManager>();

    flow.Reach(GameState::Gameplay);
    EXPECT_EQ(flow.CurrentLevelName(), "HandPlaced");
    // The placed level is the only one: no progress level was loaded beside it.
    EXPECT_EQ(flow.game.world.FindObjectsOfType<LevelManager>().size(), 1u);

    // The debug setting is still on at this point, yet the hand-placed level does not come back.
    flow.Manager().RestartLevel(); // tears the hand-placed level down: the progress level follows
    flow.game.Frames(1);
    EXPECT_EQ(flow.CurrentLevelName(), flow.Authored(0));
}

TEST(GameManager, SecondControllerDestroysItselfAndNeverSaves)
{
    Flow flow;
    GameManager& first = flow.Create();
    first.Progress.coins = 5; // in memory only
    GameObject& second = flow.game.world.CreateObject("Second");
    second.AddComponent<GameManager>();
    // Destruction is only requested here; the object itself stays until a frame has run.
    EXPECT_TRUE(second.IsDestroyRequested());
    EXPECT_EQ(&flow.Manager(), &first);

    // Quitting is announced before the next frame on purpose, while the second controller still
    // exists. If it saved too, its own progress without the 5 coins could end up in the file.
    flow.game.world.ApplicationQuit();
    EXPECT_EQ(PlayerProgress::FromJson(flow.game.SavedJson().value())->coins, 5);
    flow.game.Frames(1);
    EXPECT_EQ(flow.game.world.FindObjectsOfType<GameManager>().size(), 1u);
    // The first controller carries on undisturbed and reaches Menu on its first frame.
    EXPECT_EQ(first.GetGameState(), GameState::Menu);
}

TEST(GameManager, CoinsAddSpendAndBonus)
{
    Flow flow;
    flow.Reach(GameState::Gameplay);
    GameManager& manager = flow.Manager();

    manager.AddCoins(3);
    EXPECT_EQ(manager.Progress.coins, 3);
    EXPECT_EQ(GUIGameplayPanel::Instance(flow.game.world).DisplayedCoins(), 3);
    // The bonus is a multiple of the coins collected in this level, rounded up: 3 times 1.5 is
    // 4.5, so 5 are added to the 3 already there.
    manager.AddBonusCoins(1.5f); // ceil(4.5)
    EXPECT_EQ(manager.Progress.coins, 8);
    EXPECT_EQ(GUIGameplayPanel::Instance(flow.game.world).DisplayedCoins(), 8);
    manager.AddBonusCoins(1.5f); // the level's count was cleared
    EXPECT_EQ(manager.Progress.coins, 8);

    // One coin more than there is: the request is refused and nothing is deducted. Spending
    // exactly all 8 is allowed and leaves 0.
    EXPECT_FALSE(manager.SpendCoins(9));
    EXPECT_EQ(manager.Progress.coins, 8);
    EXPECT_TRUE(manager.SpendCoins(8));
    EXPECT_EQ(manager.Progress.coins, 0);
    EXPECT_EQ(GUIGameplayPanel::Instance(flow.game.world).DisplayedCoins(), 8); // spending does not refresh
}

TEST(GameManager, RestartKeepsTheAttemptsCoinsAndStartClearsThem)
{
    Flow flow;
    flow.Reach(GameState::Gameplay);
    GameManager& manager = flow.Manager();
    manager.AddCoins(2);
    manager.RestartLevel();
    // Two frames bring the restart through PreGameplay back to Gameplay, so the next request is
    // not ignored as one made during loading.
    flow.game.Frames(2);
    EXPECT_EQ(manager.CoinsThisLevel(), 2);
    EXPECT_EQ(manager.Progress.globalLevelDoneCount, 1); // a restart is not counted

    manager.StartLevel();
    flow.game.Frames(2);
    EXPECT_EQ(manager.CoinsThisLevel(), 0);
    // A bonus on a level count of 0 adds nothing, so the total stays at the 2 coins collected
    // before the restart.
    manager.AddBonusCoins(2.0f);
    EXPECT_EQ(manager.Progress.coins, 2);
    EXPECT_EQ(manager.Progress.globalLevelDoneCount, 2);
}

TEST(GameManager, WinIsSavedAtOnceKeepingTheQuitTime)
{
    Flow flow;
    flow.Reach(GameState::GameOverWin);
    const std::optional<PlayerProgress> saved = PlayerProgress::FromJson(flow.game.SavedJson().value());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Level, 1);
    // No pause or quit has happened in this World, so the quit time must still be its initial 0. A
    // win must not stamp the current time.
    EXPECT_EQ(saved->appQuitTime, 0.0);
}

TEST(GameManager, PauseAndQuitSaveWithTheLocalQuitTime)
{
    Flow flow;
    flow.Reach(GameState::Gameplay);
    flow.Manager().AddCoins(4);

    // Pending writes are finished before the file is removed, so that none of them can bring it
    // back and be mistaken for a save on resume.
    flow.game.Flush();
    fs::remove(flow.game.SavePath());
    flow.game.world.ApplicationPause(false); // resuming does nothing
    EXPECT_FALSE(fs::exists(flow.game.SavePath()));

    for (const char* how : {"pause", "quit"})
    {
        SCOPED_TRACE(how);
        // Removed in each round, so the save read below can only come from this round's event.
        // Removing a file that does not exist is no error, which the first round relies on.
        fs::remove(flow.game.SavePath());
        // The clock is the real one, so the stored time cannot be known in advance. It is
        // bracketed by one reading before the event and one after it, both in local time like the
        // stored value.
        const double before = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());
        if (std::string(how) == "pause")
            flow.game.world.ApplicationPause(true);
        else
            flow.game.world.ApplicationQuit();
        const double after = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());
        const std::optional<PlayerProgress> saved = PlayerProgress::FromJson(flow.game.SavedJson().value());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->coins, 4);
        // One level was started on the way to Gameplay; neither pausing nor quitting adds to the
        // count.
        EXPECT_EQ(saved->globalLevelDoneCount, 1);
        EXPECT_GE(saved->appQuitTime, before);
        EXPECT_LE(saved->appQuitTime, after);
    }
}

// ---- Hardening of the flow ----

// A kill between the two must not lose a win that analytics counted: the save comes first. Both writes are
// made to fail here, so that the order of their one-line reports shows the order of the writes.
TEST(GameManager, WinIsSavedBeforeItsAnalyticsLine)
{
    Flow flow;
    flow.Reach(GameState::Yardstick);
    // The writes from Reach must be done before the files are replaced, or they would fail as well
    // and add their own reports.
    flow.game.Flush();
    // A directory now stands where each of the two writers needs a file: here for the save, below
    // for analytics. The old analytics file has to go first, because a directory cannot be created
    // over it.
    fs::create_directory(flow.game.dir / "qvpp.tmp");
    fs::remove(flow.game.dir / "analytics.jsonl");
    fs::create_directory(flow.game.dir / "analytics.jsonl");
    flow.game.world.GetLog().ClearLines();
    flow.Manager().OnLevelWin();
    // Flush waits for the writes, so both reports are in the log when it returns. Its result is
    // false because the writes failed.
    EXPECT_FALSE(flow.game.Flush());

    std::vector<std::string> failures;
    for (const std::string& line : flow.game.world.GetLog().Lines())
        if (line.starts_with("[error]"))
            failures.push_back(line);
    // An ASSERT, because the two lines below index into the list and must not run when it is
    // shorter.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("progress is not being saved"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("analytics are not being recorded"), std::string::npos) << failures[1];
}

// Two quick taps (or two bindings) on Restart or Menu make one level, not an orphan beside it.
TEST(GameManager, SecondRestartOrMenuRequestWhileOneRunsIsIgnored)
{
    struct Case
    {
        const char* name;
        std::function<void(GameManager&)> first, second;
        // The state that the first request leads to. RestartThenMenu therefore ends in Gameplay
        // and not in Menu.
        GameState end;
    };
    const Case cases[] = {
        {"RestartTwice", [](GameManager& m) { m.RestartLevel(); }, [](GameManager& m) { m.RestartLevel(); },
         GameState::Gameplay},
        {"MenuTwice", [](GameManager& m) { m.GoToMenu(); }, [](GameManager& m) { m.GoToMenu(); },
         GameState::Menu},
        {"RestartThenMenu", [](GameManager& m) { m.RestartLevel(); }, [](GameManager& m) { m.GoToMenu(); },
         GameState::Gameplay},
        {"MenuThenRestart", [](GameManager& m) { m.GoToMenu(); }, [](GameManager& m) { m.RestartLevel(); },
         GameState::Menu},
    };
    for (const Case& c : cases)
    {
        // With a gap of 0 both requests come before the same frame. With 1 the first is halfway: a
        // restart has reached PreGameplay, and a return to the menu is in Menu but has yet to load
        // its level.
        for (int gap : {0, 1})
        {
            SCOPED_TRACE(fmt::format("{}, second request {} frame(s) later", c.name, gap));
            Flow flow;
            flow.Reach(GameState::GameOverLose);
            c.first(flow.Manager());
            flow.game.Frames(gap);
            c.second(flow.Manager());
            // Enough frames for the first request to finish, and for a second one, had it been
            // accepted, to show its effect.
            flow.game.Frames(4);
            EXPECT_EQ(flow.Manager().GetGameState(), c.end);
            // A second level left beside the current one would make this 2, even with the right
            // state.
            EXPECT_EQ(flow.game.world.FindObjectsOfType<LevelManager>().size(), 1u);
            // Once it has finished, the next request is served again.
            flow.Manager().RestartLevel();
            flow.game.Frames(3);
            EXPECT_EQ(flow.Manager().GetGameState(), GameState::Gameplay);
            EXPECT_EQ(flow.game.world.FindObjectsOfType<LevelManager>().size(), 1u);
        }
    }
}

// Coins survive a crash: a change is saved at once, a burst at most every kCoinSaveInterval of real time,
// and a loss saves what is left.
TEST(GameManager, CoinsAreSavedWhenTheyChangeAtMostTwiceASecond)
{
    Flow flow;
    flow.Reach(GameState::Gameplay);
    GameManager& manager = flow.Manager();
    // Reads the file and not the controller, so each check below shows what would survive a crash
    // at that moment.
    const auto savedCoins = [&] { return PlayerProgress::FromJson(flow.game.SavedJson().value())->coins; };
    // Lets the interval run out after any save made on the way to Gameplay; otherwise the first
    // coins below could be held back.
    flow.game.Frames(40);

    EXPECT_TRUE(manager.IsResting(Component::Pass::Update)); // nothing held back
    manager.AddCoins(2);
    EXPECT_EQ(savedCoins(), 2);
    manager.AddCoins(3); // within the interval: held back, and the update wakes to save them later
    // A resting component gets no update, so a held-back save would never be written if the
    // controller stayed at rest.
    EXPECT_FALSE(manager.IsResting(Component::Pass::Update));
    EXPECT_EQ(savedCoins(), 2);
    // The interval in seconds times 60 frames a second, plus one frame to be past it. Half a
    // second, as in the test's name, makes 31 frames. The file then catches up from 2 to 5 coins
    // without another call.
    flow.game.Frames(static_cast<int>(GameManager::kCoinSaveInterval * 60.0) + 1);
    EXPECT_EQ(savedCoins(), 5);

    EXPECT_TRUE(manager.SpendCoins(4)); // just after the last save: held back
    EXPECT_EQ(savedCoins(), 5);
    // In memory the count is now 5 - 4 + 6 = 7, while the file may still hold 5. The loss below
    // has to write the 7 at once.
    manager.AddCoins(6);
    manager.OnLevelLose(); // the outcome does not wait for the interval
    EXPECT_EQ(savedCoins(), 7);
    manager.AddBonusCoins(2.0f);
    flow.game.Frames(31);
    // Compared with the controller's own count and not a number, since the point is only that the
    // file has caught up after the interval.
    EXPECT_EQ(savedCoins(), manager.Progress.coins);
}
