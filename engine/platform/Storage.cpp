#include "engine/platform/Storage.h"

#include "engine/core/World.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tether
{
namespace fs = std::filesystem;

namespace
{
// write(2) until everything is out (it may write less than asked).
bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0)
    {
        ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes a rename or unlink in directory durable. Returns errno, 0 on success.
int SyncDirectory(const fs::path& directory)
{
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

fs::path DirectoryOf(const fs::path& file)
{
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}
} // namespace

Storage::Storage(World& world) : _world(world) {}

void Storage::SetDataDirectory(fs::path directory)
{
    _directory = std::move(directory);
    _directoryReady = false;
}

const fs::path& Storage::DataDirectory()
{
    if (_directory.empty())
    {
        std::string problem;
        if (_defaultDirectory)
            _directory = _defaultDirectory(problem);
        else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            _directory = fs::path(xdg) / "tether" / "tether" / "";
        else if (const char* home = std::getenv("HOME"); home && *home)
            _directory = fs::path(home) / ".local" / "share" / "tether" / "tether" / "";
        else
            problem = "neither XDG_DATA_HOME nor HOME is set";
        if (_directory.empty())
        {
            _directory = fs::current_path() / "tether-data";
            _world.GetLog().Warning("No per-user data folder ({}); using {}", problem, _directory.string());
        }
    }
    if (!_directoryReady)
        _directoryReady = EnsureDirectory(_directory);
    return _directory;
}

bool Storage::EnsureDirectory(const fs::path& directory)
{
    std::error_code error;
    fs::create_directories(directory, error);
    bool& failing = _failing[directory.string()];
    if (error)
    {
        // Once per run of failures: every later save would otherwise log it again.
        if (!failing)
            _world.GetLog().Error("Could not create the data folder {}: {}", directory.string(),
                                  error.message());
        failing = true;
        return false;
    }
    failing = false;
    return true;
}

fs::path Storage::Resolve(const std::string& path)
{
    fs::path p(path);
    if (p.is_absolute())
        return p;
    return DataDirectory() / p;
}

fs::path Storage::TemporaryPathFor(const std::string& path)
{
    fs::path target = Resolve(path);
    return target.parent_path() / (target.filename().string() + ".tmp");
}

bool Storage::Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(Resolve(path), error));
}

Storage::FileRead Storage::ReadFile(const std::string& path, std::size_t maxBytes)
{
    const fs::path file = Resolve(path);
    FileRead result;
    auto unreadable = [&](std::string problem)
    {
        result.status = FileRead::Status::Unreadable;
        result.problem = std::move(problem);
        result.text.clear();
        return result;
    };
    struct stat info
    {
    };
    if (::lstat(file.c_str(), &info) != 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return unreadable("not a regular file");
    // O_NOFOLLOW and O_NONBLOCK: whatever replaced the file since lstat is neither followed nor waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(std::strerror(errno));
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return unreadable("not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    {
        ::close(fd);
        return unreadable(tooLarge);
    }
    // Read one byte past the cap, in case the file grew after fstat.
    result.text.resize(maxBytes + 1);
    std::size_t got = 0;
    while (got < result.text.size())
    {
        const ssize_t n = ::read(fd, result.text.data() + got, result.text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int error = errno;
            ::close(fd);
            return unreadable(std::strerror(error));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes)
        return unreadable(tooLarge);
    result.text.resize(got);
    result.status = FileRead::Status::Read;
    return result;
}

std::optional<std::string> Storage::ReadText(const std::string& path)
{
    FileRead read = ReadFile(path);
    if (read.status == FileRead::Status::Unreadable)
        _world.GetLog().Error("Could not read {}: {}", Resolve(path).string(), read.problem);
    if (read.status != FileRead::Status::Read)
        return std::nullopt;
    return std::move(read.text);
}

void Storage::WriteFailed(const fs::path& file, const char* consequence, const std::string& reason)
{
    bool& failing = _failing[file.string()];
    if (failing)
        return;
    failing = true;
    if (consequence)
        _world.GetLog().Error("{}: {}: {}", consequence, DirectoryOf(file).string(), reason);
    else
        _world.GetLog().Error("Could not write {}: {}", file.string(), reason);
}

void Storage::WriteSucceeded(const fs::path& file)
{
    const auto found = _failing.find(file.string());
    if (found == _failing.end() || !found->second)
        return;
    found->second = false;
    _world.GetLog().Info("{} is written again", file.string());
}

void Storage::KeepUntouched(const std::string& path, std::string reason)
{
    _untouched[Resolve(path).string()] = std::move(reason);
}

void Storage::RemoveStaleTemporary(const std::string& path)
{
    const fs::path temporary = TemporaryPathFor(path);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(temporary, error)))
        return;
    if (fs::remove(temporary, error))
        _world.GetLog().Info("Removed {}, left by an interrupted save", temporary.string());
}

bool Storage::WriteTextAtomic(const std::string& path, const std::string& text, const char* consequence)
{
    const fs::path target = Resolve(path);
    const fs::path temporary = TemporaryPathFor(path);
    const fs::path directory = DirectoryOf(target);
    if (const auto found = _untouched.find(target.string()); found != _untouched.end())
    {
        WriteFailed(target, consequence, found->second);
        return false;
    }
    if (!EnsureDirectory(directory))
    {
        WriteFailed(target, consequence, "the folder could not be created");
        return false;
    }

    auto fail = [&](const char* step, int error)
    {
        WriteFailed(target, consequence,
                    fmt::format("{} {}: {}; the previous {} is kept", step, temporary.filename().string(),
                                std::strerror(error), target.filename().string()));
        ::unlink(temporary.c_str());
        return false;
    };

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("opening", errno);
    if (!WriteAll(fd, text))
    {
        int error = errno;
        ::close(fd);
        return fail("writing", error);
    }
    // Nothing is buffered in user space (plain write(2)); fsync puts the bytes on the disk before the
    // rename can make them visible under the real name.
    if (::fsync(fd) != 0)
    {
        int error = errno;
        ::close(fd);
        return fail("syncing", error);
    }
    if (::close(fd) != 0)
        return fail("closing", errno);

    if (_crashBeforeRename)
        return false; // as if the process died here: the temporary file stays, the old file is untouched

    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail("renaming", errno);
    // Without this, a power cut can undo the rename (or, on some file systems, leave an empty file).
    if (int error = SyncDirectory(directory); error != 0)
        _world.GetLog().Warning("Saved {} but could not sync its folder: {}", target.string(),
                                std::strerror(error));
    WriteSucceeded(target);
    return true;
}

bool Storage::AppendText(const std::string& path, const std::string& text, const char* consequence)
{
    const fs::path file = Resolve(path);
    if (!EnsureDirectory(DirectoryOf(file)))
    {
        WriteFailed(file, consequence, "the folder could not be created");
        return false;
    }
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        WriteFailed(file, consequence, std::strerror(errno));
        return false;
    }
    auto fail = [&](std::string reason)
    {
        ::close(fd);
        WriteFailed(file, consequence, reason);
        return false;
    };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail("not a regular file");
    const off_t start = info.st_size;
    // A line torn by an earlier failure (or by a kill) is closed first, so this line starts on its own.
    std::string line;
    char last = '\n';
    if (start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n')
        line = "\n";
    line += text;
    // One call: a short write is a failure, and the part that made it is cut off again.
    ssize_t written;
    do
        written = ::write(fd, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size()))
    {
        const int error = written < 0 ? errno : ENOSPC;
        if (written > 0 && ::ftruncate(fd, start) != 0)
            return fail(fmt::format("{}, and the torn line could not be cut off: {}", std::strerror(error),
                                    std::strerror(errno)));
        return fail(std::strerror(error));
    }
    if (::close(fd) != 0)
    {
        WriteFailed(file, consequence, std::strerror(errno));
        return false;
    }
    WriteSucceeded(file);
    return true;
}

bool Storage::Delete(const std::string& path)
{
    const fs::path file = Resolve(path);
    std::error_code error;
    bool removed = fs::remove(file, error);
    if (error)
    {
        _world.GetLog().Error("Could not delete {}: {}", file.string(), error.message());
        return false;
    }
    return removed;
}

bool Storage::DeleteIfPresent(const std::string& path)
{
    const fs::path file = Resolve(path);
    if (!fs::path(path).is_absolute() && !_directoryReady)
    {
        _world.GetLog().Error("Could not delete {}: the data folder {} is not a usable folder", file.string(),
                              _directory.string());
        return false;
    }
    std::error_code error;
    fs::remove(file, error);
    if (error)
    {
        _world.GetLog().Error("Could not delete {}: {}", file.string(), error.message());
        return false;
    }
    return true;
}

bool Storage::Move(const std::string& from, const std::string& to)
{
    const fs::path source = Resolve(from);
    const fs::path target = Resolve(to);
    if (::rename(source.c_str(), target.c_str()) != 0)
    {
        _world.GetLog().Error("Could not move {} to {}: {}", source.string(), target.string(),
                              std::strerror(errno));
        return false;
    }
    SyncDirectory(DirectoryOf(target));
    return true;
}
} // namespace tether
