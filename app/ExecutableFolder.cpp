/*
 * Reads the /proc/self/exe link into a fixed buffer and cuts the program's name off the path.
 */
#include "app/ExecutableFolder.h"

#include <string_view>
#include <unistd.h>

namespace tether
{
std::filesystem::path ExecutableFolder()
{
    char exe[4096];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe);
    // readlink cuts a longer path silently and adds no terminator, so a full buffer counts as a
    // failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof exe)
        return {};
    return std::filesystem::path(std::string_view(exe, static_cast<std::size_t>(length))).parent_path();
}
} // namespace tether
