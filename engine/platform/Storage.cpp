#include "engine/platform/Storage.h"

#include "engine/core/World.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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
        // SDL needs no subsystem for this; SDL_Init(0) only sets up its bookkeeping.
        SDL_Init(0);
        if (char* pref = SDL_GetPrefPath("tether", "tether"))
        {
            _directory = pref;
            SDL_free(pref);
        }
        else
        {
            _directory = fs::current_path() / "tether-data";
            _world.GetLog().Warning("No per-user data folder ({}); using {}", SDL_GetError(),
                                    _directory.string());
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
    if (error)
    {
        _world.GetLog().Error("Could not create the data folder {}: {}", directory.string(), error.message());
        return false;
    }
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
    return fs::exists(Resolve(path), error);
}

std::optional<std::string> Storage::ReadText(const std::string& path)
{
    fs::path file = Resolve(path);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        _world.GetLog().Error("Could not read {}", file.string());
        return std::nullopt;
    }
    return std::move(text).str();
}

bool Storage::WriteTextAtomic(const std::string& path, const std::string& text)
{
    const fs::path target = Resolve(path);
    const fs::path temporary = TemporaryPathFor(path);
    const fs::path directory = DirectoryOf(target);
    if (!EnsureDirectory(directory))
        return false;

    auto fail = [&](const char* step, int error)
    {
        _world.GetLog().Error("Could not save {} ({} {}: {}); the previous file is kept", target.string(),
                              step, temporary.filename().string(), std::strerror(error));
        ::unlink(temporary.c_str());
        return false;
    };

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    return true;
}

bool Storage::AppendText(const std::string& path, const std::string& text)
{
    const fs::path file = Resolve(path);
    if (!EnsureDirectory(DirectoryOf(file)))
        return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, text);
    int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
        _world.GetLog().Error("Could not append to {}: {}", file.string(), std::strerror(error));
    return ok;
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
