#include "app/WindowModuleLoader.h"

#include "app/ExecutableFolder.h"
#include "engine/core/Reflection.h"
#include "engine/core/WorldRegistry.h"

#include <fmt/format.h>

#include <dlfcn.h>

namespace tether
{
namespace fs = std::filesystem;

fs::path WindowModulePath()
{
    const fs::path folder = ExecutableFolder();
    return (folder.empty() ? fs::path(".") : folder) / kWindowModuleFile;
}

namespace
{
const WindowModuleApi* LoadFrom(const fs::path& path, std::string& error)
{
    const std::string file = path.string();
    // RTLD_NOW: a symbol the executable does not have is reported here, not as a crash mid-frame.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        // dlerror() starts with the file's name already; keep it once.
        std::string reason = ::dlerror();
        if (reason.starts_with(file + ": "))
            reason.erase(0, file.size() + 2);
        error = fmt::format("cannot load the window module {}: {}", file, reason);
        return nullptr;
    }
    auto entry = reinterpret_cast<WindowModuleEntryFn>(::dlsym(handle, kWindowModuleEntry));
    const WindowModuleApi* api = entry ? entry() : nullptr;
    if (!api)
        error = fmt::format("the window module {} has no {}()", file, kWindowModuleEntry);
    else if (api->Version != kWindowModuleVersion)
        error = fmt::format("the window module {} is of another build (version {}, expected {})", file,
                            api->Version, kWindowModuleVersion);
    else if (api->WorldRegistryAddress() != &detail::worldPlaces[0] ||
             api->TypeRegistryAddress() != &TypeRegistry::Instance())
        error = fmt::format("the window module {} carries its own copy of the engine", file);
    else
        return api;
    ::dlclose(handle);
    return nullptr;
}
} // namespace

const WindowModuleApi* LoadWindowModule(std::string& error)
{
    struct Loaded
    {
        const WindowModuleApi* api = nullptr;
        std::string error;
    };
    // Initialised once, thread-safely: two Worlds on two threads may ask at the same time.
    static const Loaded loaded = []
    {
        Loaded result;
        result.api = LoadFrom(WindowModulePath(), result.error);
        return result;
    }();
    error = loaded.error;
    return loaded.api;
}
} // namespace tether
