#pragma once
// A headless World with its own empty data directory (removed afterwards), quiet log lines kept in
// memory, and helpers to read the save file (after the writes queued so far are on disk). Configuration
// assets are cached per World, so a test that replaces one never leaks it into the next.

#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "game/core/AssetsConfiguration.h"
#include "game/core/AudioConfiguration.h"
#include "game/core/DifficultyConfiguration.h"
#include "game/core/EditorConfiguration.h"
#include "game/core/Encryptor.h"
#include "game/core/GUIConfiguration.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/LevelsConfiguration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace tether::test
{
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, named after the running test.
inline fs::path FreshDirectory(const std::string& prefix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::optional<std::string> ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class GameTestWorld
{
public:
    explicit GameTestWorld(std::uint64_t seed = 7) : dir(FreshDirectory("tether-game")), world(seed)
    {
        world.GetSystem<Storage>().SetDataDirectory(dir);
        world.GetLog().SetQuiet(true);
    }
    ~GameTestWorld()
    {
        Flush(); // nothing is left to write into the folder while it goes
        fs::remove_all(dir);
    }

    fs::path SavePath() const { return dir / "qvpp"; }
    fs::path CorruptPath() const { return dir / "qvpp.corrupt"; }
    // Waits for the World's queued writes; true when every one since the last Flush reached the disk.
    bool Flush() { return world.GetSystem<Storage>().Flush(); }
    // The bytes of a file in the data directory once the queued writes are on disk; nullopt when missing.
    std::optional<std::string> ReadData(const std::string& name)
    {
        Flush();
        return ReadFileBytes(dir / name);
    }
    // The save file's decoded JSON text; nullopt when there is no file.
    std::optional<std::string> SavedJson()
    {
        const std::optional<std::string> bytes = ReadData("qvpp");
        if (!bytes)
            return std::nullopt;
        return Encryptor::DecryptBase64(*bytes);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame(1.0f / 60.0f);
    }

    fs::path dir;
    World world;
};
} // namespace tether::test
