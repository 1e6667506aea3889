#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/camera/HapticsManager.h"
#include "game/camera/TimeManager.h"

namespace tether
{
void RegisterGameCameraTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<TimeManager>();
    TypeRegistry::Instance().Add<HapticsManager>();
}
} // namespace tether
