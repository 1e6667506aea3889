#include "game/GameTypes.h"

#include "engine/EngineTypes.h"

namespace tether
{
void RegisterAllTypes()
{
    // Once per process, whichever thread asks first (two Worlds may start side by side).
    static const bool registered = []
    {
        RegisterEngineTypes();
        RegisterGameCoreTypes();
        RegisterGamePlayerTypes();
        RegisterGameLevelTypes();
        RegisterGameObjectsTypes();
        RegisterGameUiTypes();
        RegisterGameCameraTypes();
        RegisterGameUtilTypes();
        RegisterGameToolsTypes();
        return true;
    }();
    (void)registered;
}
} // namespace tether
