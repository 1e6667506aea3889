#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"

namespace tether
{
void RegisterPhysicsTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
}
} // namespace tether
