#pragma once
// Writes the pointer input of a run to a replay file (--record FILE), one line per frame, in the format
// ReplayInput.h describes. Attach it with Input::SetObserver so that it sees exactly what the game saw.

#include "engine/input/Input.h"
#include "engine/input/ReplayInput.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tether
{
// One frame's line of format version 1, without the line break: "<frame> <down> <x> <y> <back>".
std::string FormatReplayLine(std::int64_t frame, const PointerFrame& state);
// The same in version 2: the frame's time step, and the viewport when `withViewport`.
std::string FormatReplayLine(std::int64_t frame, const PointerFrame& state,
                             const ReplayFrameConditions& conditions, bool withViewport);

class InputRecorder
{
public:
    // Creates (or truncates) the file and writes the header of format `version` (1: pointer only, for
    // runs of fixed 1/60 s frames; 2: with each frame's time step and viewport). nullptr and a one-line
    // `error` naming the file when it cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file, std::string& error,
                                               int version = 1);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Appends one frame; the line is flushed at once so that a run cut short keeps what it played. The
    // conditions are written in version 2 only (the viewport when it changed).
    void Write(std::int64_t frame, const PointerFrame& state, const ReplayFrameConditions& conditions = {});
    // Input::SetObserver takes this; `conditions` (version 2) tells each frame's time step and viewport.
    void Attach(Input& input, std::function<ReplayFrameConditions()> conditions = {});

private:
    InputRecorder(std::FILE* file, int version) : _file(file), _version(version) {}
    std::FILE* _file = nullptr;
    int _version = 1;
    glm::ivec2 _lastViewport{0};
    bool _wroteViewport = false;
};
} // namespace tether
