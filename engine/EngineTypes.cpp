#include "engine/EngineTypes.h"

namespace tether
{
void RegisterEngineTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterCoreTypes();
    RegisterAssetsTypes();
    RegisterPlatformTypes();
    RegisterInputTypes();
    RegisterPhysicsTypes();
    RegisterRopeTypes();
    RegisterTweenTypes();
    RegisterRenderTypes();
    RegisterVcamTypes();
    RegisterUiTypes();
}
} // namespace tether
