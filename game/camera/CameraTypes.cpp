/*
 * Hands the component types of this folder to the shared TypeRegistry, one Add call for each, in
 * the single function RegisterGameCameraTypes. Nothing is created here and no state is kept; the
 * function only makes the types known. A component added to the folder needs both its include
 * above and its own Add line below.
 */
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/camera/AnimationSpeed.h"
#include "game/camera/AnimatorProxy.h"
#include "game/camera/BillboardFX.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraShake.h"
#include "game/camera/CameraTransformManager.h"
#include "game/camera/ChangePosAfterTime.h"
#include "game/camera/DestroyGO.h"
#include "game/camera/EffectsManager.h"
#include "game/camera/EffectsRelay.h"
#include "game/camera/FollowGO.h"
#include "game/camera/HapticsManager.h"
#include "game/camera/PlayerCameraFollow.h"
#include "game/camera/Rotate.h"
#include "game/camera/SlowmoToggler.h"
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
    // This type has no fields, methods or Describe of its own; it is listed because rig templates
    // carry it as a marker.
    TypeRegistry::Instance().Add<PlayerCameraFollow>();
    TypeRegistry::Instance().Add<AnimationSpeed>();
    TypeRegistry::Instance().Add<AnimatorProxy>();
    TypeRegistry::Instance().Add<BillboardFX>();
    TypeRegistry::Instance().Add<CameraShake>();
    TypeRegistry::Instance().Add<ChangePosAfterTime>();
    TypeRegistry::Instance().Add<DestroyGO>();
    TypeRegistry::Instance().Add<EffectsManager>();
    TypeRegistry::Instance().Add<EffectsRelay>();
    TypeRegistry::Instance().Add<FollowGO>();
    TypeRegistry::Instance().Add<Rotate>();
    TypeRegistry::Instance().Add<SlowmoToggler>();
}
} // namespace tether
