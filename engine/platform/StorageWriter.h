#pragma once
// The write-behind of Storage: one thread that carries out queued atomic replaces and appends, in order
// per file, off the frame thread (a save's fsyncs take milliseconds on a phone). A replace still waiting
// gives way to a newer replace of the same file (only the latest content matters); appends are never
// dropped or reordered. The thread starts with the first queued write, so a World that never writes has
// none, and the destructor finishes the queue before it joins.
//
// Nothing here logs (the Log belongs to the frame thread): each write leaves an outcome, which Storage
// takes and reports on the frame thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tether
{
struct StorageWrite
{
    enum class Kind
    {
        Replace, // atomic: temporary file, fsync, rename over the file, fsync of the folder
        Append   // one line in one write(2); a torn line is cut back off
    };
    Kind kind = Kind::Replace;
    std::filesystem::path file; // absolute, or relative to the working folder
    std::string text;
    const char* consequence = nullptr; // what a failure means for the player (a string literal), or null
    bool crashBeforeRename = false;    // Replace: stop before the rename, as a crash there would (tests)
};

struct StorageWriteOutcome
{
    std::filesystem::path file;
    const char* consequence = nullptr;
    std::filesystem::path folder;           // the file's folder, created first if missing
    std::optional<std::string> folderError; // set when the folder could not be created: why
    bool written = false;
    std::string failure; // why it was not written; empty on success and after a simulated crash
    std::string warning; // written, but with a note (the folder could not be synced)
};

class StorageWriter
{
public:
    StorageWriter() = default;
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;
    ~StorageWriter();

    // Hands the write to the thread (started here the first time). Should the thread not start, the write
    // is carried out at once on the calling thread; its outcome is left all the same.
    void Queue(StorageWrite write);
    // Returns once every queued write is carried out.
    void WaitUntilIdle();
    // True when outcomes wait to be taken; cheap enough to ask every frame.
    bool HasOutcomes() const { return _outcomesReady.load(std::memory_order_acquire); }
    // The outcomes of the writes carried out since the last call, in the order they were carried out.
    std::vector<StorageWriteOutcome> TakeOutcomes();

    // Carries out one write on the calling thread.
    static StorageWriteOutcome Carry(const StorageWrite& write);
    // "<name>.tmp" beside file: the temporary file of its atomic replace.
    static std::filesystem::path TemporaryPathOf(const std::filesystem::path& file);
    // The folder holding file ("." for a bare name).
    static std::filesystem::path FolderOf(const std::filesystem::path& file);
    // Makes a rename or unlink in folder durable (fsync of the folder). Returns errno, 0 on success.
    static int SyncFolder(const std::filesystem::path& folder);

private:
    void Run();
    void Leave(StorageWriteOutcome outcome); // with _mutex held

    std::mutex _mutex;
    std::condition_variable _wake; // a write was queued, or the writer must stop
    std::condition_variable _idle; // the queue is empty and no write is in hand
    std::deque<StorageWrite> _queue;
    std::vector<StorageWriteOutcome> _outcomes;
    std::atomic<bool> _outcomesReady{false};
    bool _busy = false;     // the thread holds a write taken off the queue
    bool _stopping = false; // finish the queue, then return
    std::thread _thread;
};
} // namespace tether
