/*
 * Adds Transform to the type registry, the one type registered here.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace tether
{
void RegisterCoreTypes()
{
    TypeRegistry::Instance().Add<Transform>();
}
} // namespace tether
