/*
 * Generates a level in stages: the shell is created first, then segments are picked from the
 * loaded templates against two running totals, height and difficulty, and only the finished,
 * shuffled list is instantiated. The picks are pointers into templates, so the scene holds no
 * segment until the list is final. All stages draw from the World's one Random in turn (target
 * height, picks, shuffle, variants), so reordering them changes what a given random state
 * produces.
 */
#include "game/level/LevelGenerator.h"

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "game/core/DifficultyConfiguration.h"
#include "game/core/LevelsConfiguration.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSegment.h"
#include "game/util/CollectionsExtensions.h"
#include "game/util/Vector3Extensions.h"

#include <fmt/format.h>

#include <algorithm>

namespace tether
{
namespace
{
// The JSON pointer of a root component's field: the Transform is component 0 of every object but is not
// listed in the file.
std::string RootFieldPointer(const GameObject& root, const Component& component, std::string_view field)
{
    // The component must be one of the root's own: it is found by address, and the index is not
    // checked for a miss.
    const auto& components = root.Components();
    const auto at = std::find_if(components.begin(), components.end(),
                                 [&component](const auto& owned) { return owned.get() == &component; });
    // The minus 1 leaves out the unlisted Transform: a component at index 2 of Components() is
    // reported as /components/1.
    return fmt::format("/components/{}/{}", (at - components.begin()) - 1, field);
}
} // namespace

std::vector<const LevelSegment*> LevelGenerator::LoadSegments(World& world)
{
    const LevelsConfiguration* levels = LevelsConfiguration::Instance(world);
    TETHER_ASSERT(levels, "add a LevelsConfiguration asset to assets/_Configuration");
    std::vector<const LevelSegment*> segments;
    segments.reserve(levels->AllSegments.size());
    for (const TemplateRef& ref : levels->AllSegments)
    {
        const GameObject& root = Resources::LoadTemplate(world, ref);
        const std::string file = "templates/" + ref.Name + ".json";
        const auto* segment = root.GetComponent<LevelSegment>();
        if (!segment)
            throw LoadError(file, "/components", "expected a LevelSegment on the root object of a segment");
        // Written as a negated comparison so that NaN is refused along with 0 and negative
        // heights.
        if (!(segment->SegmentHeight > 0.0f))
            throw LoadError(file, RootFieldPointer(root, *segment, "SegmentHeight"),
                            fmt::format("expected a height greater than 0, got {}", segment->SegmentHeight));
        segments.push_back(segment);
    }
    return segments;
}

LevelManager& LevelGenerator::GenerateLevel(int level)
{
    World& world = GetWorld();
    Random& random = world.GetRandom();
    const LevelsConfiguration* levels = LevelsConfiguration::Instance(world);
    const DifficultyConfiguration* difficulty = DifficultyConfiguration::Instance(world);
    TETHER_ASSERT(levels && difficulty,
                  "add LevelsConfiguration and DifficultyConfiguration assets to assets/_Configuration");

    // The shell; creating it enables it, so its rig exists from here on.
    GameObject& shell = InstantiateTemplate(world, levels->EmptyLevelManager);
    auto* levelManager = shell.GetComponent<LevelManager>();
    TETHER_ASSERT(levelManager, "the EmptyLevelManager template needs a LevelManager on its root object");

    const float targetHeight = Vector3Extensions::Random(random, difficulty->LevelHeight);
    const float levelDifficulty = difficulty->GetDifficultyOnLevel(level);
    std::vector<const LevelSegment*> candidates = LoadSegments(world);
    // A segment whose Difficulty equals the whole budget stays in.
    std::erase_if(candidates,
                  [levelDifficulty](const LevelSegment* s) { return s->Difficulty > levelDifficulty; });
    world.GetLog().Info("Level diff: {}", levelDifficulty);

    // ---- The pick ----
    float totalDifficulty = 0.0f;
    // No valid index, as nothing has been picked yet.
    int lastPosition = -1;
    std::vector<const LevelSegment*> picked;
    // A target of 0 or less picks nothing, and the finish then stands at (0, 3, 1).
    if (targetHeight > 0.0f)
    {
        float height = 0.0f;
        do
        {
            // A segment dropped once never comes back: the filter runs on what the last pass left.
            const float remaining = levelDifficulty - totalDifficulty;
            // With a budget of 10 and segments of 4 and 7, picking the 4 leaves 6 and drops the 7;
            // picking the 4 again leaves 2 and empties the list, for a total of 8. A segment of
            // Difficulty 0 uses up no budget, so with one in the list it is the height that ends
            // the loop.
            std::erase_if(candidates,
                          [remaining](const LevelSegment* s) { return s->Difficulty > remaining; });
            if (candidates.empty())
                break; // nothing fits the budget any more: the level is what was picked so far
            const LevelSegment* segment =
                CollectionsExtensions::RandomOtherElement(random, candidates, lastPosition);
            picked.push_back(segment);
            totalDifficulty += segment->Difficulty;
            // The last segment may pass the target: with a target of 25 and segments 10 high,
            // three are picked and the level is 30 high.
            height += segment->SegmentHeight;
        } while (height < targetHeight);
    }
    world.GetLog().Info("total diff: {}", totalDifficulty);
    // Costly segments can be drawn only while enough budget is left, so without the shuffle they
    // would tend to gather at the bottom.
    CollectionsExtensions::Shuffle(random, picked);

    // ---- Placement ----
    float x = 0.0f;
    float y = 0.0f;
    Transform& levelTransform = shell.GetTransform();
    for (const LevelSegment* segment : picked)
    {
        GameObject& copy = world.Instantiate(segment->GetGameObject(), &levelTransform);
        copy.GetTransform().SetPosition({x, y, 0.0f});
        // Walls and variants are taken from the placed copy, so switching them leaves the template
        // as it was.
        auto* placed = copy.GetComponent<LevelSegment>();
        if (GameObject* walls = placed->InvisibleWalls.Get())
        {
            // The walls' own switch goes on here; once they are under the container, it decides
            // whether they show, and LevelManager keeps it off until both balls fly.
            walls->SetActive(true);
            if (GameObject* container = levelManager->InvisibleWalls.Get())
                walls->GetTransform().SetParent(&container->GetTransform(), true);
        }
        if (!placed->Variants.empty())
        {
            // The result is used as an index, so with 3 variants it must be 0, 1 or 2. The other
            // variants are not switched off here: the template has to hold them inactive for just
            // one to show.
            const int shown = random.Range(0, static_cast<int>(placed->Variants.size()));
            if (GameObject* variant = placed->Variants[static_cast<std::size_t>(shown)].Get())
                variant->SetActive(true);
            world.GetLog().Debug("{} at ({}, {}), variant {}", copy.GetName(), x, y, shown);
        }
        // Heights 10 and 8 with offsets 2 and -1 put the segments at (0, 0) and (2, 10) and the
        // finish at (1, 21), 3 above the top.
        y += placed->SegmentHeight;
        x += placed->EndXOffset;
    }
    if (GameObject* finish = levelManager->FinishObject.Get())
        finish->GetTransform().SetPosition({x, y + 3.0f, 1.0f});
    return *levelManager;
}
} // namespace tether
