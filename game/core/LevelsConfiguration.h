#pragma once
// The authored level list and the generator's building blocks.

#include "game/core/Configuration.h"

#include <vector>

namespace tether
{
class World;

class LevelsConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "LevelsConfiguration";

    std::vector<TemplateRef> AllLevels;   // templates with a LevelManager; entry i plays for progress level i
    int LevelRepeatStartIndex = 0;        // reserved
    TemplateRef EmptyLevelManager;        // the empty level shell the generator fills
    std::vector<TemplateRef> AllSegments; // templates with a LevelSegment

    static void Describe(Fields<LevelsConfiguration>& fields);

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static LevelsConfiguration* Instance(World& world) { return Cached<LevelsConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<LevelsConfiguration> asset)
    {
        Store(world, std::move(asset));
    }
};
} // namespace tether
