#include "game/GameTypes.h"

#include "engine/EngineTypes.h"

namespace tether
{
void RegisterAllTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineTypes();
    RegisterGameCoreTypes();
    RegisterGamePlayerTypes();
    RegisterGameLevelTypes();
    RegisterGameObjectsTypes();
    RegisterGameUiTypes();
    RegisterGameCameraTypes();
    RegisterGameUtilTypes();
    RegisterGameToolsTypes();
}
} // namespace tether
