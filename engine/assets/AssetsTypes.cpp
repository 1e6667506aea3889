/*
 * Puts this module's component types into the shared TypeRegistry; this has to run before event
 * hooks naming them are read, which otherwise fail as unknown.
 */
#include "engine/EngineTypes.h"
#include "engine/assets/EnableEvents.h"
#include "engine/assets/TemplateSpawner.h"
#include "engine/assets/Tilemap.h"
#include "engine/core/Reflection.h"

namespace tether
{
void RegisterAssetsTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<TemplateSpawner>();
    TypeRegistry::Instance().Add<Tilemap>();
    TypeRegistry::Instance().Add<EnableEvents>();
}
} // namespace tether
