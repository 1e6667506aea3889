#pragma once
// Writes the pointer input of a run to a replay file (--record FILE), one line per frame, in the format
// ReplayInput.h describes. Attach it with Input::SetObserver so that it sees exactly what the game saw.

#include "engine/input/Input.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tether
{
// One frame's line, without the line break: "<frame> <down> <x> <y> <back>".
std::string FormatReplayLine(std::int64_t frame, const PointerFrame& state);

class InputRecorder
{
public:
    // Creates (or truncates) the file and writes the header. nullptr and a one-line `error` naming the
    // file when it cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file, std::string& error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Appends one frame; the line is flushed at once so that a run cut short keeps what it played.
    void Write(std::int64_t frame, const PointerFrame& state);
    // Input::SetObserver takes this.
    void Attach(Input& input);

private:
    explicit InputRecorder(std::FILE* file) : _file(file) {}
    std::FILE* _file = nullptr;
};
} // namespace tether
