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

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file, std::string& error)
{
    std::FILE* handle = std::fopen(file.c_str(), "w");
    if (!handle)
    {
        error = fmt::format("{}: cannot write the record file: {}", file.string(), std::strerror(errno));
        return nullptr;
    }
    fmt::print(handle, "{} {}\n# frame down x y back\n", kReplayMagic, kReplayFormatVersion);
    std::fflush(handle);
    return std::unique_ptr<InputRecorder>(new InputRecorder(handle));
}

InputRecorder::~InputRecorder()
{
    if (_file)
        std::fclose(_file);
}

void InputRecorder::Write(std::int64_t frame, const PointerFrame& state)
{
    std::string line = FormatReplayLine(frame, state);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), _file);
    std::fflush(_file);
}

void InputRecorder::Attach(Input& input)
{
    input.SetObserver([this](std::int64_t frame, const PointerFrame& state) { Write(frame, state); });
}
} // namespace tether
