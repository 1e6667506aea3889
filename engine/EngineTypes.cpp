#include "engine/EngineTypes.h"

namespace tether
{
void RegisterEngineTypes()
{
    // Once per process, whichever thread asks first (two Worlds may start side by side).
    static const bool registered = []
    {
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
        RegisterPathTypes();
        return true;
    }();
    (void)registered;
}
} // namespace tether
