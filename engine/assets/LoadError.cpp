#include "engine/assets/LoadError.h"

#include "engine/core/MessageText.h"

namespace tether
{
namespace
{
std::string Compose(const std::string& file, const std::string& pointer, const std::string& problem)
{
    std::string message = file;
    // A pointer is made of the file's own keys: escaped like any quote of its content.
    if (!pointer.empty())
        message += (message.empty() ? "" : ": ") + EscapeForMessage(pointer, 160);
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
    : std::runtime_error(Compose(file, pointer, problem)), _file(std::move(file)),
      _pointer(std::move(pointer)), _problem(std::move(problem))
{
}
} // namespace tether
