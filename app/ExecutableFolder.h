#pragma once
// The folder of the running executable: where an installed copy keeps its assets and its window module.

#include <filesystem>

namespace tether
{
// From one readlink of /proc/self/exe (std::filesystem::read_symlink would lstat the link first, a slow
// call on /proc); empty when it cannot be read.
std::filesystem::path ExecutableFolder();
} // namespace tether
