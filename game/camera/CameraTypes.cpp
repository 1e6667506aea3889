#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraTransformManager.h"
#include "game/camera/HapticsManager.h"
#include "game/camera/PlayerCameraFollow.h"
#include "game/camera/TimeManager.h"

namespace tether
{
void RegisterGameCameraTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<TimeManager>();
    TypeRegistry::Instance().Add<HapticsManager>();
    TypeRegistry::Instance().Add<CameraManager>();
    TypeRegistry::Instance().Add<CameraTransformManager>();
    TypeRegistry::Instance().Add<PlayerCameraFollow>();
}
} // namespace tether
