/*
 * Adds this folder's component types to the shared TypeRegistry when RegisterGameToolsTypes is
 * called; a new component here needs its header included and an Add line of its own.
 */
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/tools/ComponentDestroyerScript.h"
#include "game/tools/CopyComponentsByGOName.h"
#include "game/tools/FreeRotateHandle.h"

namespace tether
{
void RegisterGameToolsTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<ComponentDestroyerScript>();
    TypeRegistry::Instance().Add<CopyComponentsByGOName>();
    TypeRegistry::Instance().Add<FreeRotateHandle>();
}
} // namespace tether
