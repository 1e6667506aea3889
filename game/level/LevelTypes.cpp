/*
 * Adds this folder's component types to the one shared TypeRegistry. A new component here needs
 * both its header included above and its own line in RegisterGameLevelTypes.
 */
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/level/EnviroManager.h"
#include "game/level/GameManagerRelay.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelSegment.h"
#include "game/level/PathCreatorHelper.h"
#include "game/level/Test.h"
#include "game/level/Test2.h"

namespace tether
{
void RegisterGameLevelTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<LevelManager>();
    TypeRegistry::Instance().Add<LevelSegment>();
    TypeRegistry::Instance().Add<LevelGenerator>();
    TypeRegistry::Instance().Add<GameManagerRelay>();
    TypeRegistry::Instance().Add<EnviroManager>();
    TypeRegistry::Instance().Add<PathCreatorHelper>();
    // The two spline experiments are registered in the same way as the other components.
    TypeRegistry::Instance().Add<Test>();
    TypeRegistry::Instance().Add<Test2>();
}
} // namespace tether
