#pragma once
// The per-user data directory (the application's per-user folder, or --data-dir) and whole-file access
// inside it.
// Writes of player data are atomic: a temporary file in the same directory is written, flushed and
// fsync'ed, renamed over the old file, and the directory is fsync'ed, so a crash leaves the old or the
// new content, never a torn file.
//
// Writes happen behind the frame: WriteTextAtomic and AppendText queue their work to one writer thread
// (StorageWriter), which carries it out in order per file; a save still waiting gives way to a newer save
// of the same file. Every other operation first waits for the queue to empty, so a caller always sees its
// own writes; Flush waits too, and the destructor flushes. A write a crash can lose is one queued and not
// yet renamed into place: from the call until the writer's fsyncs are done.
//
// Only regular files are read, up to a size cap: a link, a FIFO, a device or a folder in a file's place is
// unreadable, never followed and never waited on. Appends write each line in one call and cut a torn line
// back off, so a full disk never glues two lines together.
//
// Failures are return values (nothing here throws). A failing write logs one line, naming the folder, the
// reason and what it means for the player ("progress is not being saved: DIR: reason"); later failures of
// the same file stay quiet until a write of it succeeds again. A queued write's failure is logged on the
// frame thread: at the end of the frame, or at the next call of Storage, Flush or teardown.

#include "engine/core/WorldSystem.h"
#include "engine/platform/StorageWriter.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tether
{
class World;

class Storage final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Storage;
    explicit Storage(World& world);
    ~Storage() override; // flushes: every queued write is on disk (or reported) before the writer goes

    // The data directory; created on first use. Without SetDataDirectory it is the default folder's
    // provider's answer (the game installs SDL's preference path), and without a provider
    // $XDG_DATA_HOME/tether/tether/ (~/.local/share/tether/tether/ when that is unset). A provider that
    // fails (returns an empty path, with the reason in problem) leaves ./tether-data, with a warning.
    using DefaultDirectoryProvider = std::function<std::filesystem::path(std::string& problem)>;
    void SetDefaultDirectoryProvider(DefaultDirectoryProvider provider)
    {
        _defaultDirectory = std::move(provider);
    }
    void SetDataDirectory(std::filesystem::path directory);
    const std::filesystem::path& DataDirectory();

    // Player data is tiny (a save is a few hundred bytes); anything larger than this is not ours.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    struct FileRead
    {
        enum class Status
        {
            Missing,   // nothing at the path
            Read,      // a regular file, read whole into text
            Unreadable // something is there but it is not a regular file we could read: see problem
        };
        Status status = Status::Missing;
        std::string text;
        std::string problem; // e.g. "not a regular file", "larger than 1048576 bytes"
    };

    // Paths are relative to the data directory (or absolute).
    // True when anything is at the path, a dangling link included.
    bool Exists(const std::string& path);
    // A regular file of at most maxBytes, byte for byte; never follows a link and never blocks.
    FileRead ReadFile(const std::string& path, std::size_t maxBytes = kMaxFileBytes);
    // ReadFile's text; nullopt when it is missing or unreadable (logged).
    std::optional<std::string> ReadText(const std::string& path);
    // Atomic replace, queued to the writer thread. Returns false when refused at once (a file kept
    // untouched, a data folder already known to be unusable), and true when queued: whether it reached the
    // disk is for Flush to say. A failure keeps the old file. consequence (a string literal) says what a
    // failure means for the player ("progress is not being saved") in the one line logged for a run of
    // failures.
    bool WriteTextAtomic(const std::string& path, const std::string& text, const char* consequence = nullptr);
    // Appends one line (text ends in a line break) in one write, queued like WriteTextAtomic and with its
    // return value; a failed append cuts the file back to where it was. A file that does not end in a
    // line break gets one first. Appends are never dropped or reordered.
    bool AppendText(const std::string& path, const std::string& text, const char* consequence = nullptr);
    // Waits until every queued write is carried out and its failure, if any, logged. True when every write
    // since the last Flush reached the disk (none refused, none failed).
    bool Flush();
    // Refuses every later write of path (a damaged file that must not be written over), with reason as
    // the failure reported by those writes.
    void KeepUntouched(const std::string& path, std::string reason);
    // Removes "<name>.tmp" beside path if a crash left it (a regular file only); called at start-up.
    void RemoveStaleTemporary(const std::string& path);
    // True when a file was removed; false when there was none or it could not be removed (logged).
    bool Delete(const std::string& path);
    // True when nothing is left at path (removed, or there was nothing); false, logged, when it could not
    // be removed or the data folder itself is unusable (a file in its place).
    bool DeleteIfPresent(const std::string& path);
    // Renames within the data directory, replacing the target (used to keep a damaged save aside).
    bool Move(const std::string& from, const std::string& to);
    std::filesystem::path Resolve(const std::string& path);

    // The temporary file WriteTextAtomic uses for path ("<name>.tmp" beside it).
    std::filesystem::path TemporaryPathFor(const std::string& path);

    // Test hook: when set, the atomic replaces queued from now on stop after writing the temporary file
    // and before the rename, as a crash there would, quietly; Flush then returns false.
    void SimulateCrashBeforeRename(bool crash) { _crashBeforeRename = crash; }

    // Reports the outcomes of the writes carried out since the last frame.
    void OnEndOfFrame() override;

private:
    bool EnsureDirectory(const std::filesystem::path& directory);
    // Records whether directory could be created (error: why not); its first failure in a run logs a line.
    bool FolderCreated(const std::filesystem::path& directory, const std::optional<std::string>& error);
    // Waits for the writer to finish the queue, then reports its outcomes: before any other operation.
    void Settle();
    // Logs the failures (and notes) of the writes carried out so far, on the calling (frame) thread.
    void ReportWrites();
    void Report(const StorageWriteOutcome& outcome);
    // True when file (path resolved) lies in the data folder and that could not be created.
    bool DataFolderUnusable(const std::string& path, const std::filesystem::path& file) const;
    // WriteTextAtomic and AppendText: the refusals known at once, else the write handed to the writer.
    bool Queue(StorageWrite::Kind kind, const std::string& path, const std::string& text,
               const char* consequence);
    // A refusal at once: logged like a failure of the writer's.
    bool Refuse(const std::filesystem::path& file, const char* consequence, const std::string& reason);
    // The first failure of a file logs one line; the next ones are quiet until WriteSucceeded.
    void WriteFailed(const std::filesystem::path& file, const char* consequence, const std::string& reason);
    void WriteSucceeded(const std::filesystem::path& file);

    World& _world;
    std::filesystem::path _directory;
    DefaultDirectoryProvider _defaultDirectory;
    bool _directoryReady = false;
    bool _crashBeforeRename = false;
    std::map<std::string, bool> _failing; // by full path (file or folder): a failure logged, no success since
    std::map<std::string, std::string> _untouched; // by full path: why it must not be written
    bool _allWritten = true;                       // no write refused or failed since the last Flush
    StorageWriter _writer; // declared last, so destroyed first: its thread is joined before the rest goes
};
} // namespace tether
