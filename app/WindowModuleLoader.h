#pragma once
// Loads the window module (app/WindowModule.h) once per process, from the executable's own folder.

#include "app/WindowModule.h"

#include <filesystem>
#include <string>

namespace tether
{
// Where the module must be: kWindowModuleFile in the folder of the running executable.
std::filesystem::path WindowModulePath();

// The module's table, loaded on the first call and kept to the end of the process; nullptr with a
// one-line reason naming the file in error (missing, not loadable, of another build, or carrying its own
// copy of the engine). Later calls give the first call's answer.
const WindowModuleApi* LoadWindowModule(std::string& error);
} // namespace tether
