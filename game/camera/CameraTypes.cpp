#include "game/GameTypes.h"

#include "engine/core/Reflection.h"

namespace tether
{
void RegisterGameCameraTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
}
} // namespace tether
