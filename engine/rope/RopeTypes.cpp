/*
 * Adds the two rope types to the process-wide TypeRegistry when RegisterRopeTypes is called.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/rope/Rope.h"

namespace tether
{
void RegisterRopeTypes()
{
    TypeRegistry::Instance().Add<Rope>();
    TypeRegistry::Instance().Add<RopeCursor>();
}
} // namespace tether
