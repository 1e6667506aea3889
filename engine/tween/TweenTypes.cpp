#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"

namespace tether
{
void RegisterTweenTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
}
} // namespace tether
