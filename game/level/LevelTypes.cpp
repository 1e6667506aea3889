#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelManager.h"

namespace tether
{
void RegisterGameLevelTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<LevelManager>();
    TypeRegistry::Instance().Add<LevelGenerator>();
}
} // namespace tether
