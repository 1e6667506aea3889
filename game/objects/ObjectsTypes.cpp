#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/objects/FinishController.h"
#include "game/objects/YardstickController.h"

namespace tether
{
void RegisterGameObjectsTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<YardstickController>();
    TypeRegistry::Instance().Add<FinishController>();
}
} // namespace tether
