// Index
//   ---- The data directory ----          where player data lives, created on first use
//   ---- Reads ----                        regular files only, up to a cap
//   ---- Failures ----                     one line per run of failures
//   ---- Writes behind the frame ----      queued to the writer thread; its outcomes reported here
//   ---- Other file operations ----        delete, move (after the queue is empty)

#include "engine/platform/Storage.h"

#include "engine/core/World.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tether
{
namespace fs = std::filesystem;

// ---- The data directory ----

Storage::Storage(World& world) : _world(world) {}

// Joining the writer thread would also finish the queue, but its last outcomes would go
// uncollected; flushing first gets their failures logged.
Storage::~Storage()
{
    Flush();
}

// Touches no disk: the folder is created at the next DataDirectory call. Writes already queued
// carry full paths and still go to the former folder. An empty path brings back the default
// choice.
void Storage::SetDataDirectory(fs::path directory)
{
    _directory = std::move(directory);
    _directoryReady = false;
}

// The location is chosen once, while _directory is empty, but creating it is retried on each call
// until it succeeds. The path is returned even when creation failed; _directoryReady tells the two
// apart.
const fs::path& Storage::DataDirectory()
{
    if (_directory.empty())
    {
        std::string problem;
        // An installed provider rules out the environment variables even when it fails. A variable
        // set to an empty string counts as unset.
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
    return FolderCreated(directory, error ? std::optional<std::string>(error.message()) : std::nullopt);
}

bool Storage::FolderCreated(const fs::path& directory, const std::optional<std::string>& error)
{
    // Indexing adds an unseen folder as not failing, so its first failure is logged.
    bool& failing = _failing[directory.string()];
    if (error)
    {
        // Once per run of failures: every later save would otherwise log it again.
        if (!failing)
            _world.GetLog().Error("Could not create the data folder {}: {}", directory.string(), *error);
        failing = true;
        return false;
    }
    failing = false;
    return true;
}

// A relative path goes through DataDirectory and may create the folder as a side effect; an
// absolute one leaves it alone.
fs::path Storage::Resolve(const std::string& path)
{
    fs::path p(path);
    if (p.is_absolute())
        return p;
    return DataDirectory() / p;
}

fs::path Storage::TemporaryPathFor(const std::string& path)
{
    return StorageWriter::TemporaryPathOf(Resolve(path));
}

// ---- Reads ----

bool Storage::Exists(const std::string& path)
{
    Settle();
    std::error_code error;
    return fs::exists(fs::symlink_status(Resolve(path), error));
}

Storage::FileRead Storage::ReadFile(const std::string& path, std::size_t maxBytes)
{
    Settle();
    const fs::path file = Resolve(path);
    FileRead result;
    // Clears the text as well, so a read that fails midway hands no partial content to the caller.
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
    // Only ENOENT means Missing, the status result starts with. Other errors, such as a parent
    // that is not a folder, are Unreadable, so a caller does not mistake them for a first run.
    if (::lstat(file.c_str(), &info) != 0)
        return errno == ENOENT ? result : unreadable(std::strerror(errno));
    // lstat describes a link itself, so links are turned away here too, and devices are refused
    // before an open could act on them.
    if (!S_ISREG(info.st_mode))
        return unreadable("not a regular file");
    // O_NOFOLLOW and O_NONBLOCK: whatever replaced the file since lstat is neither followed nor waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(std::strerror(errno));
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // Checks the file actually opened, since the path may have changed hands after lstat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return unreadable("not a regular file");
    }
    // Refuses a large file before the buffer is allocated.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    {
        ::close(fd);
        return unreadable(tooLarge);
    }
    // Read one byte past the cap, in case the file grew after fstat.
    result.text.resize(maxBytes + 1);
    std::size_t got = 0;
    // read may return less than asked, so the loop runs until end of file (0) or a full buffer.
    while (got < result.text.size())
    {
        const ssize_t n = ::read(fd, result.text.data() + got, result.text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // Saved because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return unreadable(std::strerror(error));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // With the default cap the buffer holds 1048577 bytes: filling it shows the file outgrew the
    // cap, while exactly 1048576 bytes pass.
    if (got > maxBytes)
        return unreadable(tooLarge);
    result.text.resize(got);
    result.status = FileRead::Status::Read;
    return result;
}

std::optional<std::string> Storage::ReadText(const std::string& path)
{
    FileRead read = ReadFile(path);
    // A missing file is an ordinary result and stays out of the log, though the caller gets
    // nullopt in both cases.
    if (read.status == FileRead::Status::Unreadable)
        _world.GetLog().Error("Could not read {}: {}", Resolve(path).string(), read.problem);
    if (read.status != FileRead::Status::Read)
        return std::nullopt;
    return std::move(read.text);
}

// ---- Failures ----

void Storage::WriteFailed(const fs::path& file, const char* consequence, const std::string& reason)
{
    bool& failing = _failing[file.string()];
    if (failing)
        return;
    failing = true;
    if (consequence)
        _world.GetLog().Error("{}: {}: {}", consequence, StorageWriter::FolderOf(file).string(), reason);
    else
        _world.GetLog().Error("Could not write {}: {}", file.string(), reason);
}

void Storage::WriteSucceeded(const fs::path& file)
{
    // find rather than indexing, so files that never failed add no entries to the map.
    const auto found = _failing.find(file.string());
    if (found == _failing.end() || !found->second)
        return;
    found->second = false;
    _world.GetLog().Info("{} is written again", file.string());
}

// ---- Writes behind the frame ----

bool Storage::Refuse(const fs::path& file, const char* consequence, const std::string& reason)
{
    // A refused write never reaches the writer, so it is recorded here for the next Flush to
    // return false.
    _allWritten = false;
    WriteFailed(file, consequence, reason);
    return false;
}

bool Storage::DataFolderUnusable(const std::string& path, const fs::path& file) const
{
    // Resolve has just tried to create the data folder, and logged why it could not.
    return !_directoryReady && !fs::path(path).is_absolute() && StorageWriter::FolderOf(file) == _directory;
}

bool Storage::WriteTextAtomic(const std::string& path, const std::string& text, const char* consequence)
{
    return Queue(StorageWrite::Kind::Replace, path, text, consequence);
}

bool Storage::AppendText(const std::string& path, const std::string& text, const char* consequence)
{
    return Queue(StorageWrite::Kind::Append, path, text, consequence);
}

bool Storage::Queue(StorageWrite::Kind kind, const std::string& path, const std::string& text,
                    const char* consequence)
{
    // Collects outcomes that are already finished, without waiting for the rest of the queue.
    ReportWrites();
    StorageWrite write;
    write.kind = kind;
    write.file = Resolve(path);
    // Only a replace could write over a damaged file's bytes; an append adds to a log of ours.
    if (kind == StorageWrite::Kind::Replace)
        if (const auto found = _untouched.find(write.file.string()); found != _untouched.end())
            return Refuse(write.file, consequence, found->second);
    if (DataFolderUnusable(path, write.file))
        return Refuse(write.file, consequence, "the folder could not be created");
    // The text is copied, so the caller may change its string at once. consequence stays a bare
    // pointer, read when the outcome is reported, and must outlive this call.
    write.text = text;
    write.consequence = consequence;
    write.crashBeforeRename = kind == StorageWrite::Kind::Replace && _crashBeforeRename;
    _writer.Queue(std::move(write));
    return true;
}

bool Storage::Flush()
{
    Settle();
    // Returns the result and resets it, so one failed write makes one Flush return false, not all
    // later ones. Settle has to come first, as it may still clear the flag.
    return std::exchange(_allWritten, true);
}

void Storage::OnEndOfFrame()
{
    ReportWrites(); // nothing to do, at the cost of one atomic read, unless a write has finished
}

void Storage::Settle()
{
    // The writer stores a write's outcome before it counts as idle, so the report that follows
    // misses none of the queued writes.
    _writer.WaitUntilIdle();
    ReportWrites();
}

void Storage::ReportWrites()
{
    if (!_writer.HasOutcomes())
        return;
    // The outcomes are moved out under the writer's lock and logged after it is released, so
    // logging does not hold up the writer.
    for (const StorageWriteOutcome& outcome : _writer.TakeOutcomes())
        Report(outcome);
}

void Storage::Report(const StorageWriteOutcome& outcome)
{
    // An outcome without a folder error ends that folder's run of failures.
    FolderCreated(outcome.folder, outcome.folderError);
    if (outcome.written)
    {
        // A warning comes with a write that is in place but whose folder could not be synced; it
        // still counts as a success.
        if (!outcome.warning.empty())
            _world.GetLog().Warning("{}", outcome.warning);
        WriteSucceeded(outcome.file);
        return;
    }
    _allWritten = false;
    if (!outcome.failure.empty()) // a simulated crash before the rename fails quietly
        WriteFailed(outcome.file, outcome.consequence, outcome.failure);
}

// ---- Other file operations ----

void Storage::KeepUntouched(const std::string& path, std::string reason)
{
    // Writes queued earlier are finished first, so the ban affects later ones only. Queue checks
    // it for replaces; appends still go through.
    Settle();
    _untouched[Resolve(path).string()] = std::move(reason);
}

void Storage::RemoveStaleTemporary(const std::string& path)
{
    // The writer uses the same temporary name, so without waiting this could remove the file of a
    // save in progress.
    Settle();
    const fs::path temporary = TemporaryPathFor(path);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(temporary, error)))
        return;
    if (fs::remove(temporary, error))
        _world.GetLog().Info("Removed {}, left by an interrupted save", temporary.string());
}

bool Storage::Delete(const std::string& path)
{
    Settle();
    const fs::path file = Resolve(path);
    std::error_code error;
    // remove reports a missing file as false without an error, so nothing is logged for it.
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
    Settle();
    const fs::path file = Resolve(path);
    // Resolve has just tried to create the folder. Without this test, a folder that is missing
    // would look like a file already gone and return true.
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
    Settle();
    const fs::path source = Resolve(from);
    const fs::path target = Resolve(to);
    // rename replaces an existing target in one step, so an earlier file kept under that name is
    // lost. It fails across file systems.
    if (::rename(source.c_str(), target.c_str()) != 0)
    {
        _world.GetLog().Error("Could not move {} to {}: {}", source.string(), target.string(),
                              std::strerror(errno));
        return false;
    }
    // Syncing the folder lets the new name survive a power cut; the result does not affect the
    // return value.
    StorageWriter::SyncFolder(StorageWriter::FolderOf(target));
    return true;
}
} // namespace tether
