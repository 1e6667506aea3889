// Index
//   ---- File work ----   the atomic replace and the append, as carried out on the writer thread
//   ---- The thread ----  queue, coalescing, idle wait, outcomes

#include "engine/platform/StorageWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tether
{
namespace fs = std::filesystem;

// ---- File work ----

namespace
{
// strerror's text without its shared buffer (the frame thread may be reading an error at the same time).
std::string ErrorText(int error)
{
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer); // the GNU form: returns the text
}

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

// Creates the file's folder if it is missing; false (with the reason in the outcome) when it cannot be.
bool EnsureFolder(StorageWriteOutcome& outcome)
{
    std::error_code error;
    fs::create_directories(outcome.folder, error);
    if (!error)
        return true;
    outcome.folderError = error.message();
    outcome.failure = "the folder could not be created";
    return false;
}

void Replace(const StorageWrite& write, StorageWriteOutcome& outcome)
{
    const fs::path& target = write.file;
    const fs::path temporary = StorageWriter::TemporaryPathOf(target);
    if (!EnsureFolder(outcome))
        return;

    auto fail = [&](const char* step, int error)
    {
        outcome.failure =
            fmt::format("{} {}: {}; the previous {} is kept", step, temporary.filename().string(),
                        ErrorText(error), target.filename().string());
        ::unlink(temporary.c_str());
    };

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("opening", errno);
    if (!WriteAll(fd, write.text))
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

    if (write.crashBeforeRename)
        return; // as if the process died here: the temporary file stays, the old file is untouched

    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail("renaming", errno);
    // Without this, a power cut can undo the rename (or, on some file systems, leave an empty file).
    if (int error = StorageWriter::SyncFolder(outcome.folder); error != 0)
        outcome.warning =
            fmt::format("Saved {} but could not sync its folder: {}", target.string(), ErrorText(error));
    outcome.written = true;
}

void Append(const StorageWrite& write, StorageWriteOutcome& outcome)
{
    const fs::path& file = write.file;
    if (!EnsureFolder(outcome))
        return;
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        outcome.failure = ErrorText(errno);
        return;
    }
    auto fail = [&](std::string reason)
    {
        ::close(fd);
        outcome.failure = std::move(reason);
    };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail("not a regular file");
    const off_t start = info.st_size;
    // A line torn by an earlier failure (or by a kill) is closed first, so this line starts on its own.
    std::string line;
    line.reserve(write.text.size() + 1);
    char last = '\n';
    if (start > 0 && ::pread(fd, &last, 1, start - 1) == 1 && last != '\n')
        line.push_back('\n');
    line += write.text;
    // One call: a short write is a failure, and the part that made it is cut off again.
    ssize_t written;
    do
        written = ::write(fd, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size()))
    {
        const int error = written < 0 ? errno : ENOSPC;
        if (written > 0 && ::ftruncate(fd, start) != 0)
            return fail(fmt::format("{}, and the torn line could not be cut off: {}", ErrorText(error),
                                    ErrorText(errno)));
        return fail(ErrorText(error));
    }
    if (::close(fd) != 0)
    {
        outcome.failure = ErrorText(errno);
        return;
    }
    outcome.written = true;
}
} // namespace

fs::path StorageWriter::TemporaryPathOf(const fs::path& file)
{
    fs::path temporary = file;
    temporary += ".tmp"; // "<name>.tmp" in the same folder
    return temporary;
}

fs::path StorageWriter::FolderOf(const fs::path& file)
{
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

int StorageWriter::SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

StorageWriteOutcome StorageWriter::Carry(const StorageWrite& write)
{
    StorageWriteOutcome outcome;
    outcome.file = write.file;
    outcome.consequence = write.consequence;
    outcome.folder = FolderOf(write.file);
    if (write.kind == StorageWrite::Kind::Replace)
        Replace(write, outcome);
    else
        Append(write, outcome);
    return outcome;
}

// ---- The thread ----

StorageWriter::~StorageWriter()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    if (_thread.joinable())
        _thread.join();
}

void StorageWriter::Queue(StorageWrite write)
{
    {
        std::lock_guard lock(_mutex);
        // Only the file's last pending write can give way: an append queued after a replace keeps both.
        for (auto pending = _queue.rbegin(); pending != _queue.rend(); ++pending)
        {
            if (pending->file.native() != write.file.native())
                continue;
            if (pending->kind == StorageWrite::Kind::Replace && write.kind == StorageWrite::Kind::Replace)
            {
                *pending = std::move(write);
                return;
            }
            break;
        }
        if (!_thread.joinable())
        {
            try
            {
                _thread = std::thread(&StorageWriter::Run, this);
            }
            catch (const std::system_error&)
            {
                // No thread to be had: the write is carried out here, as it was before there was one.
                Leave(Carry(write));
                return;
            }
        }
        _queue.push_back(std::move(write));
    }
    _wake.notify_one();
}

void StorageWriter::WaitUntilIdle()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

std::vector<StorageWriteOutcome> StorageWriter::TakeOutcomes()
{
    std::lock_guard lock(_mutex);
    _outcomesReady.store(false, std::memory_order_relaxed);
    return std::exchange(_outcomes, {});
}

void StorageWriter::Leave(StorageWriteOutcome outcome)
{
    _outcomes.push_back(std::move(outcome));
    _outcomesReady.store(true, std::memory_order_release);
}

void StorageWriter::Run()
{
    std::unique_lock lock(_mutex);
    for (;;)
    {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_queue.empty())
            return; // stopping, and everything queued is carried out
        StorageWrite write = std::move(_queue.front());
        _queue.pop_front();
        _busy = true;
        lock.unlock();
        StorageWriteOutcome outcome = Carry(write);
        lock.lock();
        _busy = false;
        Leave(std::move(outcome));
        if (_queue.empty())
            _idle.notify_all();
    }
}
} // namespace tether
