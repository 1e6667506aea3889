#include "engine/core/Reflection.h"
#include "game/GameTypes.h"

namespace tether
{
void RegisterGameToolsTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
}
} // namespace tether
