/*
 * Registers GameManager with the type registry as a component, and the seven configuration classes
 * with Resources as data assets.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/core/AssetsConfiguration.h"
#include "game/core/AudioConfiguration.h"
#include "game/core/DifficultyConfiguration.h"
#include "game/core/EditorConfiguration.h"
#include "game/core/GUIConfiguration.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/LevelsConfiguration.h"

namespace tether
{
void RegisterGameCoreTypes()
{
    TypeRegistry::Instance().Add<GameManager>();

    // Configuration::Load picks a folder asset by casting it to the wanted class, so each
    // configuration class is registered under its own type and not as a plain Configuration.
    Resources::RegisterDataAsset<GameplayConfiguration>();
    Resources::RegisterDataAsset<GUIConfiguration>();
    Resources::RegisterDataAsset<AssetsConfiguration>();
    Resources::RegisterDataAsset<LevelsConfiguration>();
    Resources::RegisterDataAsset<DifficultyConfiguration>();
    Resources::RegisterDataAsset<AudioConfiguration>();
    Resources::RegisterDataAsset<EditorConfiguration>();
}
} // namespace tether
