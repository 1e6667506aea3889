// LevelGenerator on small fixture segments (a name, a difficulty, a height, an x shift, two variants): the
// pick loop against the target height and the budget, the placement with the x shifts and the finish
// above the top, the walls and variants of each copy, and the load check of a segment's height.

#include "game/level/LevelGenerator.h"

#include "engine/assets/Layers.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "game/core/GameTestWorld.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSegment.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace tether;
using namespace tether::test;

namespace
{
// Tests fill this by position and may leave off the tail: {"Ten", 1, 10} has no x shift.
struct FixtureSegment
{
    std::string name;
    float difficulty = 1.0f;
    float height = 10.0f;
    float endX = 0.0f;
};

// A segment with a wall of its own at its start, invisible walls authored hidden, two hidden variants.
std::string SegmentJson(const FixtureSegment& s)
{
    // Doubled braces come out as single JSON braces, while {0} to {3} take the arguments in order.
    // Side sits at (5, 2, 0) relative to its segment, an offset the walls test adds back.
    return fmt::format(R"({{
  "name": "{0}",
  "components": [{{"type": "LevelSegment", "Difficulty": {1}, "InvisibleWalls": "InvisibleWalls",
                  "Variants": ["VariantA", "VariantB"], "SegmentHeight": {2}, "EndXOffset": {3}}}],
  "children": [
    {{"name": "InvisibleWalls", "active": false, "children": [{{"name": "Side", "position": [5, 2, 0]}}]}},
    {{"name": "VariantA", "active": false}},
    {{"name": "VariantB", "active": false}}
  ]
}})",
                       s.name, s.difficulty, s.height, s.endX);
}

// The InvisibleWalls container starts without children, so whatever a test counts in it was moved
// there from the segments.
constexpr const char* kShell = R"({
  "name": "Shell",
  "components": [{"type": "LevelManager", "InvisibleWalls": "InvisibleWalls", "FinishObject": "Finish"}],
  "children": [{"name": "InvisibleWalls"}, {"name": "Finish"}]
})";

// One placed segment copy as the generator left it.
struct Placed
{
    std::string name;
    glm::vec3 position;
};

class GeneratorFixture : public ::testing::Test
{
protected:
    GameTestWorld game{11};
    World& world = game.world;
    fs::path root = game.dir / "assets";

    GeneratorFixture()
    {
        Configuration::RequireAll(world); // the repository's assets, then pointed at the fixtures
        LevelsConfiguration::Instance(world)->EmptyLevelManager = TemplateRef{"Shell"};
        fs::create_directories(root / "templates");
        fs::copy(fs::path(TETHER_ASSETS_DIR) / "settings", root / "settings", fs::copy_options::recursive);
        WriteFileBytes(root / "templates" / "Shell.json", kShell);
        // A LevelManager creates its player rig when enabled, so the fixture folder needs the rig
        // template beside the shell.
        fs::copy(fs::path(TETHER_ASSETS_DIR) / "templates" / "PlayerRig.json", root / "templates");
        // The root is switched only once the folder is filled. The layers are reloaded after that,
        // so that they come from the copied settings.
        Resources::SetRoot(world, root);
        Layers::Reload(world);
    }
    // The world is a member and still alive in this body, so the root and layers can be put back
    // before it goes.
    ~GeneratorFixture() override
    {
        Resources::SetRoot(world, TETHER_ASSETS_DIR);
        Layers::Reload(world);
    }

    // Writes the segments and makes them AllSegments; a constant budget and a fixed target height.
    void Use(const std::vector<FixtureSegment>& segments, float budget, float targetHeight)
    {
        std::vector<TemplateRef>& all = LevelsConfiguration::Instance(world)->AllSegments;
        // Use may run several times in one test, and without the clear the segments of earlier
        // cases would stay in the pick.
        all.clear();
        for (const FixtureSegment& s : segments)
        {
            WriteFileBytes(root / "templates" / (s.name + ".json"), SegmentJson(s));
            all.push_back(TemplateRef{s.name});
        }
        DifficultyConfiguration& difficulty = *DifficultyConfiguration::Instance(world);
        // A single key of value 1 makes the curve flat, so the budget equals MaxDifficulty at
        // whatever level is generated.
        difficulty.DifficultyCurve = Curve({CurveKey{0.0f, 1.0f, 0.0f, 0.0f}});
        difficulty.MaxDifficulty = budget;
        difficulty.MaxDifficultyOnLevel = 10;
        // Equal ends of the range leave only one possible target height.
        difficulty.LevelHeight = {targetHeight, targetHeight};
    }

    // Generates a level and reads back its segment copies in placement order (bottom first).
    std::vector<Placed> Generate(LevelManager*& level)
    {
        // Cleared so that the log lines read afterwards belong to this run and not to an earlier
        // one.
        world.GetLog().ClearLines();
        level = &LevelGenerator::Instance(world).GenerateLevel(7);
        std::vector<Placed> placed;
        for (const LevelSegment* segment : level->GetGameObject().GetComponentsInChildren<LevelSegment>(true))
            placed.push_back({segment->GetName(), segment->GetTransform().Position()});
        // Heights in these fixtures are positive, so no two copies share a y and sorting by it
        // recovers the placement order.
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return a.position.y < b.position.y; });
        return placed;
    }

    // Gives the first matching line, hence the cleared log in Generate. If there is none, the
    // empty result fails the caller's comparison.
    std::string TotalDiffLine() const
    {
        for (const std::string& line : world.GetLog().Lines())
            if (line.starts_with("total diff: "))
                return line;
        return "";
    }
};

// The name must be one of the given segments, since the result of the search is dereferenced
// directly.
float HeightOf(const std::string& name, const std::vector<FixtureSegment>& segments)
{
    return std::find_if(segments.begin(), segments.end(),
                        [&](const FixtureSegment& s) { return s.name == name; })
        ->height;
}
} // namespace

// ---- The pick ----

TEST_F(GeneratorFixture, PicksStopAtTheTargetHeightOrWhenTheBudgetHasNoRoomLeft)
{
    struct Case
    {
        const char* what;
        std::vector<FixtureSegment> segments;
        float budget;
        float target;
        std::set<std::multiset<std::string>> outcomes; // every multiset of segments the case may give
    };
    // Picking goes on while the height sum is below the target: Ten and Twelve reach 22 in either
    // order, and Only passes 5 and 10 and stops at 15. An outcome written {{}} is one allowed
    // result, the level without segments, not an empty list of results.
    const std::vector<Case> cases = {
        {"heights 10 and 12 against 15: two picks",
         {{"Ten", 1, 10}, {"Twelve", 1, 12}},
         100,
         15,
         {{"Ten", "Twelve"}}}, // the list keeps both, and the remembered position forbids a repeat
        // A first leaves 4.5, so only A stays and comes four more times; B first leaves room for nothing.
        {"A 1 and B 5 with a budget of 5.5",
         {{"A", 1, 1}, {"B", 5, 1}},
         5.5f,
         15,
         {{"A", "A", "A", "A", "A"}, {"B"}}},
        {"a single candidate comes on every pass", {{"Only", 1, 5}}, 100, 15, {{"Only", "Only", "Only"}}},
        {"no candidate fits the budget", {{"Hard", 9, 5}}, 2, 15, {{}}},
        {"a target height of 0", {{"Easy", 1, 5}}, 100, 0, {{}}},
        {"a negative target height", {{"Easy", 1, 5}}, 100, -4, {{}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Use(c.segments, c.budget, c.target);
        std::set<std::multiset<std::string>> seen;
        // One run shows a single outcome, so the random pick is repeated until every allowed one
        // has had ample chance to appear.
        for (int run = 0; run < 40; ++run)
        {
            LevelManager* level = nullptr;
            const std::vector<Placed> placed = Generate(level);
            std::multiset<std::string> names;
            // Follows the upper edge of the stack from the ground up: each copy must start where
            // the heights below it end.
            float top = 0.0f;
            float total = 0.0f;
            for (const Placed& p : placed)
            {
                names.insert(p.name);
                EXPECT_FLOAT_EQ(p.position.y, top) << p.name << " starts on the one below";
                top += HeightOf(p.name, c.segments);
                total += std::find_if(c.segments.begin(), c.segments.end(),
                                      [&](const FixtureSegment& s) { return s.name == p.name; })
                             ->difficulty;
            }
            // Checked on every run, so a mix outside the list stops the test at once, while the
            // comparison after the loop catches outcomes that never came.
            ASSERT_TRUE(c.outcomes.contains(names)) << "unexpected mix of " << placed.size() << " segments";
            seen.insert(names);
            EXPECT_LE(total, c.budget);
            // The line is expected for an empty level too, with a sum of 0.
            EXPECT_EQ(TotalDiffLine(), fmt::format("total diff: {}", total));
            // The finish stands 3 above the top edge and at z = 1. Ten and Twelve put it at y =
            // 25, an empty level at y = 3.
            EXPECT_EQ(level->FinishObject->GetTransform().Position(), glm::vec3(0.0f, top + 3.0f, 1.0f));
            // No frame runs in this loop, so the level is removed at once instead of piling up
            // beside the next one.
            world.DestroyImmediate(level->GetGameObject());
        }
        EXPECT_EQ(seen, c.outcomes) << "each outcome turns up in 40 runs";
    }
}

TEST_F(GeneratorFixture, LogsTheBudgetAndTheSumOfThePickedDifficulties)
{
    // Heights 4, 8 and 12 pass the target of 10 on the third pick. Three times 0.5 is 1.5, half
    // the budget, so the height ends the loop here.
    Use({{"Half", 0.5f, 4}}, 3.0f, 10);
    LevelManager* level = nullptr;
    Generate(level);
    const std::vector<std::string>& lines = world.GetLog().Lines();
    const auto budget = std::find(lines.begin(), lines.end(), "Level diff: 3");
    const auto total = std::find(lines.begin(), lines.end(), "total diff: 1.5");
    ASSERT_NE(budget, lines.end());
    ASSERT_NE(total, lines.end());
    // Both iterators point into the same list, so the comparison checks that the budget is logged
    // before the sum.
    EXPECT_LT(budget, total);
}

// ---- Placement ----

TEST_F(GeneratorFixture, EachSegmentStartsAtTheSumOfTheShiftsBelowItAndTheFinishAtTheirTotal)
{
    const std::vector<FixtureSegment> segments = {{"Plus", 1, 5, 1}, {"Minus", 1, 5, -1}, {"Two", 1, 5, 2}};
    // Each segment costs 1 and is 5 high, so budget 3 and height 15 both run out after exactly
    // three picks.
    Use(segments, 3, 15);
    const std::map<std::string, float> shift = {{"Plus", 1.0f}, {"Minus", -1.0f}, {"Two", 2.0f}};
    std::set<std::vector<std::string>> orders;
    for (int run = 0; run < 60; ++run)
    {
        LevelManager* level = nullptr;
        const std::vector<Placed> placed = Generate(level);
        ASSERT_EQ(placed.size(), 3u);
        // A copy stands at the sum of the shifts below it, its own not included. The order Two,
        // Minus, Plus gives x = 0, 2, 1 and leaves the finish at 2.
        float x = 0.0f;
        std::vector<std::string> order;
        for (const Placed& p : placed)
        {
            EXPECT_FLOAT_EQ(p.position.x, x) << p.name;
            EXPECT_FLOAT_EQ(p.position.z, 0.0f);
            x += shift.at(p.name);
            order.push_back(p.name);
        }
        EXPECT_EQ(level->FinishObject->GetTransform().Position(), glm::vec3(x, 18.0f, 1.0f));
        // A level may repeat a segment and then end at another x, so only levels with all three
        // count towards the orders.
        if (std::set<std::string>(order.begin(), order.end()).size() == 3)
        {
            EXPECT_FLOAT_EQ(x, 2.0f) << "all three: the finish at x = 2 whatever the order";
            orders.insert(order);
        }
        world.DestroyImmediate(level->GetGameObject());
    }
    // Three segments have six orders. Asking for three of them leaves room for chance.
    EXPECT_GE(orders.size(), 3u) << "the shuffle gives the three segments in several orders";
}

TEST_F(GeneratorFixture, CopiesHangUnderTheShellWithOneVariantShownAndTheirWallsInTheLevelsContainer)
{
    // Two copies of height 6 reach the target of 12 and use up the budget of 2.
    Use({{"Step", 1, 6, 0}}, 2, 12);
    LevelManager* level = nullptr;
    const std::vector<Placed> placed = Generate(level);
    ASSERT_EQ(placed.size(), 2u);
    GameObject* container = level->InvisibleWalls.Get();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->GetTransform().ChildCount(), 2) << "both segments' walls";
    for (const LevelSegment* segment : level->GetGameObject().GetComponentsInChildren<LevelSegment>(true))
    {
        EXPECT_EQ(segment->GetTransform().Parent(), &level->GetTransform());
        int shown = 0;
        // Both variants are authored hidden, so a sum of 1 means that generation switched on
        // exactly one.
        for (const Ref<GameObject>& variant : segment->Variants)
            shown += variant->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        // The segment's reference still leads to its walls after they have moved to the level's
        // container, which lets each be matched with its segment.
        GameObject& walls = *segment->InvisibleWalls;
        EXPECT_EQ(walls.GetTransform().Parent(), &container->GetTransform());
        EXPECT_TRUE(walls.ActiveSelf()) << "shown, so they follow the container";
        // For the upper copy, at y = 6, Side must stand at (5, 8, 0) although its walls no longer
        // hang under the segment.
        EXPECT_EQ(walls.GetTransform().GetChild(0)->Position(),
                  segment->GetTransform().Position() + glm::vec3(5, 2, 0))
            << "moved keeping their world position";
    }
}

// ---- Authored-data errors ----

TEST_F(GeneratorFixture, ASegmentHeightOfZeroOrLessIsALoadErrorNamingTheFileAndField)
{
    // Such a segment would bring the height sum no closer to the target, so it is refused on
    // loading, before any pick.
    for (const auto& [name, height] : {std::pair{"Flat", 0.0f}, std::pair{"Sunk", -2.0f}})
    {
        SCOPED_TRACE(name);
        // The valid segment comes first, so the error has to name the second template and not
        // simply the first one loaded.
        Use({{"Fine", 1, 5}, {name, 1, height}}, 10, 20);
        try
        {
            LevelGenerator::LoadSegments(world);
            ADD_FAILURE() << "no error";
        }
        catch (const LoadError& error)
        {
            EXPECT_EQ(error.File(), fmt::format("templates/{}.json", name));
            // The pointer leads to the first entry of the components array, where SegmentJson
            // writes the LevelSegment.
            EXPECT_EQ(error.Pointer(), "/components/0/SegmentHeight");
        }
    }
}
