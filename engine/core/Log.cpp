/*
 * Builds one prefixed line per message and hands it on in a fixed order: file or standard output,
 * listener, memory. The level filter applies to all three, quiet mode only to the first.
 */
#include "engine/core/Log.h"

namespace tether
{
Log::Log() = default;

Log::~Log()
{
    if (_file)
        std::fclose(_file);
}

std::string_view Log::Prefix(LogLevel level)
{
    switch (level)
    {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

void Log::Write(LogLevel level, std::string_view message)
{
    if (level < _minLevel)
        return;
    std::string line = std::string(Prefix(level)) + std::string(message);
    if (!_quiet)
    {
        std::FILE* out = _file ? _file : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    if (_listener)
        _listener(level, message);
    if (_keepLines)
    {
        // Dropping 2048 lines at once spares most writes the cost of shifting the whole vector.
        if (_lines.size() >= kMaxKeptLines)
            _lines.erase(_lines.begin(), _lines.begin() + kMaxKeptLines / 2);
        _lines.push_back(std::move(line));
    }
}

bool Log::SetFile(const std::string& path)
{
    // Opened before the old file is closed, so a failure leaves the current output in place.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    if (_file)
        std::fclose(_file);
    _file = file;
    return true;
}
} // namespace tether
