#include "engine/assets/LoadError.h"

#include "engine/assets/Resources.h"

#include <filesystem>
#include <system_error>

namespace tether
{
namespace
{
// A file under the assets root is shown as the author knows it ("scenes/main.json"); anything else
// keeps the path it was given.
std::string ShownPath(const std::string& file)
{
    if (file.empty())
        return file;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(Resources::Root(), error);
    if (error)
        return file;
    const std::filesystem::path full = std::filesystem::weakly_canonical(file, error);
    if (error)
        return file;
    const std::filesystem::path relative = full.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return file;
    return relative.generic_string();
}

std::string Compose(const std::string& file, const std::string& pointer, const std::string& problem)
{
    std::string message = file;
    if (!pointer.empty())
        message += (message.empty() ? "" : ": ") + pointer;
    if (!message.empty())
        message += ": ";
    message += problem;
    // One line, always: authored text quoted in a problem must not break it.
    for (char& c : message)
        if (c == '\n' || c == '\r')
            c = ' ';
    return message;
}
} // namespace

LoadError::LoadError(std::string file, std::string pointer, std::string problem)
    : std::runtime_error(Compose(ShownPath(file), pointer, problem)), _file(ShownPath(file)),
      _pointer(std::move(pointer)), _problem(std::move(problem))
{
}
} // namespace tether
