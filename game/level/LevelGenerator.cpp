#include "game/level/LevelGenerator.h"

#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "game/core/LevelsConfiguration.h"
#include "game/level/LevelManager.h"

namespace tether
{
LevelManager& LevelGenerator::GenerateLevel(int /*level*/)
{
    const LevelsConfiguration* levels = LevelsConfiguration::Instance(GetWorld());
    TETHER_ASSERT(levels, "add a LevelsConfiguration asset to assets/_Configuration");
    GameObject& shell = InstantiateTemplate(GetWorld(), levels->EmptyLevelManager);
    auto* level = shell.GetComponent<LevelManager>();
    TETHER_ASSERT(level, "the EmptyLevelManager template needs a LevelManager on its root object");
    return *level;
}
} // namespace tether
