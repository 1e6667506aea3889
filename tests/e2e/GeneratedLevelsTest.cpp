// Generated levels through the real executable: the autoplay bot wins a sample of (seed, level) pairs
// past the authored list within three minutes of game time each (the full check of 200 pairs is
// scripts/check-generated.sh), the log names each level's budget and picked difficulty, a level that
// cannot be won stops a headless run after five losses in a row with one line and status 1, and a broken
// level or segment file ends the run with one line naming it.

#include "E2eSupport.h"
#include "engine/core/World.h"
#include "game/core/LevelsConfiguration.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace tether::e2e;

constexpr int kThreeMinutes = 3 * 60 * 60; // frames of 1/60 s

// The 0-based progress level of the first generated level: the number of authored levels.
int FirstGenerated()
{
    tether::World probe;
    probe.GetLog().SetQuiet(true);
    return static_cast<int>(tether::LevelsConfiguration::Instance(probe)->AllLevels.size());
}

class GeneratedLevelsTest : public GameRunTest
{
protected:
    // One headless bot run of one level from a save at `level`, capped at three minutes of game time.
    RunResult PlayOne(int seed, int level, const std::string& extra = "")
    {
        ResetData(level);
        return RunTether(fmt::format("--headless --autoplay --levels 1 --verbose --frames {} --seed {} "
                                     "--data-dir {} --log {} {}",
                                     kThreeMinutes, seed, Quoted(Data()), Quoted(File("run.log")), extra),
                         dir);
    }
};
} // namespace

TEST_F(GeneratedLevelsTest, TheBotWinsASampleOfGeneratedLevelsWithinThreeMinutesEach)
{
    // From the first generated level to level 60 as the player sees it, easiest budget to hardest.
    const int first = FirstGenerated();
    const std::vector<std::pair<int, int>> pairs = {{1, first},     {2, first + 1},  {3, first + 4},
                                                    {4, first + 9}, {5, first + 16}, {6, 30},
                                                    {7, 41},        {8, 52},         {9, 59}};
    for (const auto& [seed, level] : pairs)
    {
        SCOPED_TRACE(fmt::format("seed {}, level {}", seed, level + 1));
        const RunResult result = PlayOne(seed, level);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string log = ReadFile(File("run.log"));
        const std::vector<std::string> changes = StateChanges(log);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), "GameManager state change from Yardstick to GameOverWin");
        EXPECT_NE(log.find("\nLevel diff: "), std::string::npos);
        EXPECT_NE(log.find("\ntotal diff: "), std::string::npos);
        EXPECT_EQ(SavedLevel(), level + 1);
    }
}

TEST_F(GeneratedLevelsTest, AnUnwinnableLevelStopsTheHeadlessRunAfterFiveLossesInARow)
{
    // The repository's assets with one segment only: a wall to start on and one above it, in front of
    // which lies a trap bound to the loss, so every throw loses the level.
    const fs::path assets = dir / "assets";
    fs::copy(TETHER_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path levels = assets / "_Configuration" / "Levels.json";
    std::string json = ReadFile(levels);
    const std::size_t at = json.find("\"AllSegments\"");
    ASSERT_NE(at, std::string::npos);
    json = json.substr(0, at) + "\"AllSegments\": [\"Trap\"]\n}\n";
    std::ofstream(levels, std::ios::binary) << json;
    std::ofstream(assets / "templates" / "Trap.json", std::ios::binary) << R"({
  "name": "Trap",
  "components": [{"type": "LevelSegment", "SegmentHeight": 40}, {"type": "GameManagerRelay"}],
  "children": [
    {"name": "Start", "layer": "Wall", "position": [0, 0, 0.9], "scale": [7, 3, 1],
     "components": [{"type": "BoxCollider", "Size": [1, 1, 1]}]},
    {"name": "Above", "layer": "Wall", "position": [0, 5, 0.9], "scale": [7, 3, 1],
     "components": [{"type": "BoxCollider", "Size": [1, 1, 1]}]},
    {"name": "Trap", "layer": "Ignore Raycast", "position": [0, 5, 0],
     "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [9, 4, 2]},
                    {"type": "TriggerEvents", "Tag": "Player",
                     "OnEnter": [{"target": "", "component": "GameManagerRelay", "method": "OnLevelLose"}]}]}
  ]
})";

    const int first = FirstGenerated();
    const RunResult result = PlayOne(3, first, "--assets " + Quoted(assets));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              fmt::format("tether: level {} lost 5 times in a row: stopping the run\n", first + 1));
    int losses = 0;
    for (const std::string& change : StateChanges(ReadFile(File("run.log"))))
        losses += change.ends_with(" to GameOverLose") ? 1 : 0;
    EXPECT_EQ(losses, 5);
}

// A level or segment file that cannot be read is found when the level is first asked for, inside the
// game's routines: the run ends there with one line naming the file and the fault, status 1, and the
// save keeps the player's level.
TEST_F(GeneratedLevelsTest, ABrokenLevelOrSegmentFileEndsTheRunWithOneLineNamingIt)
{
    struct Case
    {
        const char* name;
        const char* file;    // under templates/
        const char* replace; // the first occurrence of this text...
        const char* with;    // ...becomes this
        int level;           // the save's progress level
        const char* message; // the start of the line after "tether: "
    };
    const Case cases[] = {
        {"an authored level", "Level01.json", "{", "{\"broken\": ", 0,
         "templates/Level01.json: malformed JSON"},
        {"a segment, at the first generated level", "Segment_Blocks.json", "\"SegmentHeight\": 15.0",
         "\"SegmentHeight\": 0", FirstGenerated(),
         "templates/Segment_Blocks.json: /components/0/SegmentHeight: expected a height greater than 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path assets = dir / "assets";
        fs::remove_all(assets);
        fs::copy(TETHER_ASSETS_DIR, assets, fs::copy_options::recursive);
        std::string text = ReadFile(assets / "templates" / c.file);
        const std::size_t at = text.find(c.replace);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.replace).size(), c.with);
        std::ofstream(assets / "templates" / c.file, std::ios::trunc) << text;

        const RunResult result = PlayOne(1, c.level, "--assets " + Quoted(assets));
        EXPECT_EQ(result.status, 1);
        const std::vector<std::string> lines = Lines(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_TRUE(lines[0].starts_with(std::string("tether: ") + c.message)) << lines[0];
        EXPECT_EQ(SavedLevel(), c.level);
    }
}
