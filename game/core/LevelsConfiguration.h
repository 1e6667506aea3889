#pragma once
// The authored level list and the generator's building blocks.

#include "game/core/Configuration.h"

#include <vector>

namespace tether
{
class LevelsConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "LevelsConfiguration";

    std::vector<TemplateRef> AllLevels;   // templates with a LevelManager; entry i plays for progress level i
    int LevelRepeatStartIndex = 0;        // reserved
    TemplateRef EmptyLevelManager;        // the empty level shell the generator fills
    std::vector<TemplateRef> AllSegments; // templates with a LevelSegment

    static void Describe(Fields<LevelsConfiguration>& fields);

    static LevelsConfiguration* Instance() { return Cached(_instance); }
    static void SetInstance(std::shared_ptr<LevelsConfiguration> asset) { _instance = std::move(asset); }

private:
    static inline std::shared_ptr<LevelsConfiguration> _instance;
};
} // namespace tether
