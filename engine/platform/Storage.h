#pragma once
// The per-user data directory (SDL's preference path, or --data-dir) and whole-file access inside it.
// Writes of player data are atomic: a temporary file in the same directory is written, flushed and
// fsync'ed, renamed over the old file, and the directory is fsync'ed, so a crash leaves the old or the
// new content, never a torn file.
//
// Failures are return values with one log line naming the file (nothing here throws).

#include "engine/core/WorldSystem.h"

#include <filesystem>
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

    // The data directory; created on first use. Defaults to SDL_GetPrefPath("tether", "tether").
    void SetDataDirectory(std::filesystem::path directory);
    const std::filesystem::path& DataDirectory();

    // Paths are relative to the data directory (or absolute).
    bool Exists(const std::string& path);
    // The whole file, byte for byte; nullopt when it is missing or cannot be read.
    std::optional<std::string> ReadText(const std::string& path);
    // Atomic replace. Returns false (and logs one line naming the file) when it fails; the old file is kept.
    bool WriteTextAtomic(const std::string& path, const std::string& text);
    // Appends (analytics); false on failure.
    bool AppendText(const std::string& path, const std::string& text);
    // True when a file was removed; false when there was none or it could not be removed (logged).
    bool Delete(const std::string& path);
    // Renames within the data directory, replacing the target (used to keep a damaged save aside).
    bool Move(const std::string& from, const std::string& to);
    std::filesystem::path Resolve(const std::string& path);

    // The temporary file WriteTextAtomic uses for path ("<name>.tmp" beside it).
    std::filesystem::path TemporaryPathFor(const std::string& path);

    // Test hook: when set, WriteTextAtomic stops after writing the temporary file and before the rename,
    // as a crash there would, and returns false.
    void SimulateCrashBeforeRename(bool crash) { _crashBeforeRename = crash; }

private:
    bool EnsureDirectory(const std::filesystem::path& directory);

    World& _world;
    std::filesystem::path _directory;
    bool _directoryReady = false;
    bool _crashBeforeRename = false;
};
} // namespace tether
