#pragma once
// The one error of loading authored data. Its message is a single line:
//     scenes/main.json: /children/3/components/0/MaxDistance: expected a number, got "far"
// Thrown by loaders, caught once at the load boundary (the executable prints it and exits non-zero).

#include <stdexcept>
#include <string>

namespace tether
{
class LoadError : public std::runtime_error
{
public:
    // file: the asset's path as the user would look for it; pointer: a JSON pointer ("" for the whole
    // file); problem: what was expected and what was found.
    LoadError(std::string file, std::string pointer, std::string problem);

    const std::string& File() const { return _file; }
    const std::string& Pointer() const { return _pointer; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _file;
    std::string _pointer;
    std::string _problem;
};
} // namespace tether
