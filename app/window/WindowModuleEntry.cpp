// The window module's entry point: the table of what it gives the executable (app/WindowModule.h). Built
// into tether-window.so only, with the GL backend; every engine symbol it uses binds to the executable's.

#include "app/WindowModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/WorldRegistry.h"
#include "engine/render/gl/WindowedRun.h"

#include <SDL.h>

namespace
{
using namespace tether;

bool PreferencePath(std::string& path, std::string& error)
{
    // SDL needs no subsystem for this; SDL_Init(0) only sets up its bookkeeping.
    SDL_Init(0);
    char* pref = SDL_GetPrefPath("tether", "tether");
    if (!pref)
    {
        error = SDL_GetError();
        return false;
    }
    path = pref;
    SDL_free(pref);
    return true;
}

const void* WorldRegistryAddress()
{
    return &detail::worldPlaces[0];
}

const void* TypeRegistryAddress()
{
    return &TypeRegistry::Instance();
}
} // namespace

extern "C" __attribute__((visibility("default"))) const WindowModuleApi* tether_window_module()
{
    static const WindowModuleApi api{kWindowModuleVersion, &RunWindowed, &PreferencePath,
                                     &WorldRegistryAddress, &TypeRegistryAddress};
    return &api;
}
