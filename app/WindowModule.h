#pragma once
// The window side of tether (SDL, OpenGL and the GL backend) is a module, "tether-window.so" beside the
// executable, loaded only by a run that needs it: a headless run maps none of SDL's, GL's or their
// libraries. The module holds the GL backend's code and links shared libraries only; the engine's code and
// its process-wide state (the World registry, the type registry) stay in the executable, which exports
// its symbols for the module to bind to, so both see one copy of each.
//
// The executable finds the module's one entry point by name and gets this table from it.

#include <string>

namespace tether
{
class World;
struct WindowOptions;

// Bumped whenever WindowModuleApi or what its functions take changes.
inline constexpr int kWindowModuleVersion = 1;
inline constexpr const char* kWindowModuleFile = "tether-window.so";
inline constexpr const char* kWindowModuleEntry = "tether_window_module";

struct WindowModuleApi
{
    int Version = 0; // kWindowModuleVersion of the module's build
    // RunWindowed (engine/render/gl/WindowedRun.h).
    bool (*RunWindowed)(World& world, const WindowOptions& options, std::string& error) = nullptr;
    // SDL's per-user preference folder of the game; false with SDL's reason in error.
    bool (*PreferencePath)(std::string& path, std::string& error) = nullptr;
    // Where the World registry's table and the type registry are, as the module's code sees them: the
    // executable compares them with its own to make sure the module carries no copy of the engine.
    const void* (*WorldRegistryAddress)() = nullptr;
    const void* (*TypeRegistryAddress)() = nullptr;
};

using WindowModuleEntryFn = const WindowModuleApi* (*)();
} // namespace tether
