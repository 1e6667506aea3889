#include "app/ClearData.h"

#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"

namespace tether
{
// HOOK: the game's GameplayConfiguration::ClearAllGameFiles(World&) replaces this default once it is
// part of the build.
ClearDataAction& ClearAllDataAction()
{
    static ClearDataAction action = ClearSaveAndPreferences;
    return action;
}

void ClearSaveAndPreferences(World& world)
{
    Storage& storage = world.GetSystem<Storage>();
    if (storage.Exists("qvpp"))
        storage.Delete("qvpp");
    world.GetSystem<Preferences>().DeleteAll();
    world.GetLog().Info("All data cleared!");
}
} // namespace tether
