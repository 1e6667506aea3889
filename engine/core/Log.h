#pragma once
// Log lines of one World. Lines go to standard output unless a file is set; tests can keep them in memory
// (the latest ones only, so a long run does not grow). Info lines are the message alone, so the game's
// diagnostics read exactly as written; other levels carry a prefix ("[debug] ", "[warning] ", "[error] ").

#include <fmt/format.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tether
{
enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

class Log
{
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    template <class... Args> void Debug(fmt::format_string<Args...> format, Args&&... args)
    {
        if (_minLevel <= LogLevel::Debug)
            Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args> void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args> void Warning(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args> void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    void Write(LogLevel level, std::string_view message);

    void SetMinLevel(LogLevel level) { _minLevel = level; }
    LogLevel GetMinLevel() const { return _minLevel; }

    // Sends lines to a file instead of standard output. Returns false when it cannot be opened.
    bool SetFile(const std::string& path);
    // Stops writing anywhere but the memory (tests).
    void SetQuiet(bool quiet) { _quiet = quiet; }

    // Lines kept in memory, with their prefixes; on by default so tests can read them. At most
    // kMaxKeptLines are kept: a line written when that many are kept first drops the older half of them, so
    // the latest kMaxKeptLines / 2 lines at least are always there, oldest first. The file and standard
    // output get every line.
    static constexpr std::size_t kMaxKeptLines = 4096;
    void SetKeepLines(bool keep) { _keepLines = keep; }
    const std::vector<std::string>& Lines() const { return _lines; }
    void ClearLines() { _lines.clear(); }

    using Listener = std::function<void(LogLevel, std::string_view)>;
    void SetListener(Listener listener) { _listener = std::move(listener); }

    static std::string_view Prefix(LogLevel level);

private:
    LogLevel _minLevel = LogLevel::Info;
    std::FILE* _file = nullptr;
    bool _quiet = false;
    bool _keepLines = true;
    std::vector<std::string> _lines;
    Listener _listener;
};
} // namespace tether
