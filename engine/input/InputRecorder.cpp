/*
 * Records input as a text replay: a header, then one line per frame that Input latches and passes
 * to the observer set by Attach. From version 2 on, lines also carry the frame's conditions. Every
 * write is flushed, so finished lines don't wait in the stdio buffer for the destructor to close
 * the file.
 */
#include "engine/input/InputRecorder.h"

#include "engine/input/ReplayInput.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace tether
{
std::string FormatReplayLine(std::int64_t frame, const PointerFrame& state)
{
    // fmt writes a float as its shortest round-trip text, so the replay reads back the same bits.
    return fmt::format("{} {} {} {} {}", frame, state.Down ? 1 : 0, state.Position.x, state.Position.y,
                       state.BackPressed ? 1 : 0);
}

std::string FormatReplayLine(std::int64_t frame, const PointerFrame& state,
                             const ReplayFrameConditions& conditions, bool withViewport)
{
    // With a viewport, a line reads like "7 1 120.5 64 0 0.5 800 600": the five basic fields, the
    // frame's seconds, then width and height.
    std::string line = fmt::format("{} {}", FormatReplayLine(frame, state), conditions.FrameSeconds);
    if (withViewport)
        line += fmt::format(" {} {}", conditions.Viewport.x, conditions.Viewport.y);
    return line;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file, std::string& error,
                                                   int version)
{
    std::FILE* handle = std::fopen(file.c_str(), "w");
    if (!handle)
    {
        error = fmt::format("{}: cannot write the record file: {}", file.string(), std::strerror(errno));
        return nullptr;
    }
    fmt::print(handle, "{} {}\n# frame down x y back{}\n", kReplayMagic, version,
               version >= 2 ? " dt [width height]" : "");
    std::fflush(handle);
    return std::unique_ptr<InputRecorder>(new InputRecorder(handle, version));
}

InputRecorder::~InputRecorder()
{
    if (_file)
        std::fclose(_file);
}

void InputRecorder::Write(std::int64_t frame, const PointerFrame& state,
                          const ReplayFrameConditions& conditions)
{
    std::string line;
    if (_version >= 2)
    {
        // The flag forces the size onto the first line, whatever _lastViewport starts as; after
        // that only a change writes it. Sizes 800x600, 800x600, 1024x768 put it on lines one and
        // three.
        const bool changed = !_wroteViewport || conditions.Viewport != _lastViewport;
        line = FormatReplayLine(frame, state, conditions, changed);
        _lastViewport = conditions.Viewport;
        _wroteViewport = true;
    }
    else
        line = FormatReplayLine(frame, state);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fflush(_file);
}

// The observer holds a bare this, so the recorder must outlive its use by the input. It replaces
// any observer set before; an empty conditions function records default conditions.
void InputRecorder::Attach(Input& input, std::function<ReplayFrameConditions()> conditions)
{
    input.SetObserver(
        [this, conditions = std::move(conditions)](std::int64_t frame, const PointerFrame& state)
        { Write(frame, state, conditions ? conditions() : ReplayFrameConditions{}); });
}
} // namespace tether
