/*
 * Enters this folder's component classes in the engine's type registry, one Add per class, all
 * from a single function. Each class is a template argument, which is why its header is included
 * above.
 */
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/objects/CoinController.h"
#include "game/objects/Collectible.h"
#include "game/objects/DestroyableObstacle.h"
#include "game/objects/DestroyableObstacleHelper.h"
#include "game/objects/FanController.h"
#include "game/objects/FinishController.h"
#include "game/objects/MoveRigidbody.h"
#include "game/objects/RotateRb.h"
#include "game/objects/ShatterEffect.h"
#include "game/objects/YardstickController.h"

namespace tether
{
// Registration happens when this is called, so the call has to come before anything looks these
// types up in the registry.
void RegisterGameObjectsTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<YardstickController>();
    TypeRegistry::Instance().Add<FinishController>();
    TypeRegistry::Instance().Add<DestroyableObstacle>();
    TypeRegistry::Instance().Add<DestroyableObstacleHelper>();
    TypeRegistry::Instance().Add<CoinController>();
    TypeRegistry::Instance().Add<Collectible>();
    TypeRegistry::Instance().Add<FanController>();
    TypeRegistry::Instance().Add<MoveRigidbody>();
    TypeRegistry::Instance().Add<RotateRb>();
    TypeRegistry::Instance().Add<ShatterEffect>();
}
} // namespace tether
