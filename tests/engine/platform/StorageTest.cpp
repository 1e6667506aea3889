// Storage: the data directory, whole-file access and the atomic replace that keeps player data whole.

#include "engine/platform/Storage.h"

#include "PlatformTestDir.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tether
{
namespace fs = std::filesystem;

namespace
{
class StorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = FreshTestDirectory("tether-storage");
        world.GetLog().SetQuiet(true);
        storage.SetDataDirectory(root / "data");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    World world{1};
    Storage& storage = world.GetSystem<Storage>();
};
} // namespace

TEST_F(StorageTest, CreatesDataDirectoryOnFirstUse)
{
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_EQ(storage.DataDirectory(), root / "data");
    EXPECT_TRUE(fs::is_directory(root / "data"));
}

TEST_F(StorageTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "first"));
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", std::string("second\0with nul", 15)));
    EXPECT_EQ(storage.ReadText("qvpp"), std::string("second\0with nul", 15));
    EXPECT_EQ(ReadWholeFile(root / "data" / "qvpp"), std::string("second\0with nul", 15));
    EXPECT_FALSE(fs::exists(storage.TemporaryPathFor("qvpp")));
    EXPECT_EQ(storage.TemporaryPathFor("qvpp").parent_path(),
              root / "data"); // same directory: rename is atomic
}

TEST_F(StorageTest, CrashBeforeRenameLeavesOldFileIntact)
{
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "old progress"));
    storage.SimulateCrashBeforeRename(true);
    EXPECT_FALSE(storage.WriteTextAtomic("qvpp", "new progress"));
    EXPECT_EQ(storage.ReadText("qvpp"), "old progress");
    EXPECT_EQ(ReadWholeFile(storage.TemporaryPathFor("qvpp")), "new progress");

    // The next run writes over the leftover temporary file.
    storage.SimulateCrashBeforeRename(false);
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "short"));
    EXPECT_EQ(storage.ReadText("qvpp"), "short");
    EXPECT_FALSE(fs::exists(storage.TemporaryPathFor("qvpp")));
}

TEST_F(StorageTest, FailedWriteKeepsOldFileAndLogsOneLineNamingIt)
{
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "old progress"));
    // A directory where the temporary file must go makes the write fail, even for root.
    fs::create_directory(storage.TemporaryPathFor("qvpp"));
    world.GetLog().ClearLines();

    EXPECT_FALSE(storage.WriteTextAtomic("qvpp", "new progress"));
    EXPECT_EQ(storage.ReadText("qvpp"), "old progress");
    ASSERT_EQ(world.GetLog().Lines().size(), 1u);
    const std::string& line = world.GetLog().Lines()[0];
    EXPECT_NE(line.find((root / "data" / "qvpp").string()), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(StorageTest, FileOperations)
{
    EXPECT_FALSE(storage.Exists("qvpp"));
    EXPECT_EQ(storage.ReadText("qvpp"), std::nullopt);
    EXPECT_FALSE(storage.Delete("qvpp")); // nothing to delete

    ASSERT_TRUE(storage.AppendText("analytics.jsonl", "a\n"));
    ASSERT_TRUE(storage.AppendText("analytics.jsonl", "b\n"));
    EXPECT_EQ(storage.ReadText("analytics.jsonl"), "a\nb\n");

    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "damaged"));
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp.corrupt", "older damage"));
    ASSERT_TRUE(storage.Move("qvpp", "qvpp.corrupt")); // replaces the older copy
    EXPECT_FALSE(storage.Exists("qvpp"));
    EXPECT_EQ(storage.ReadText("qvpp.corrupt"), "damaged");
    EXPECT_FALSE(storage.Move("qvpp", "elsewhere"));

    EXPECT_TRUE(storage.Delete("qvpp.corrupt"));
    EXPECT_FALSE(storage.Exists("qvpp.corrupt"));

    // Absolute paths are used as they are.
    const fs::path outside = root / "outside.txt";
    ASSERT_TRUE(storage.WriteTextAtomic(outside.string(), "x"));
    EXPECT_EQ(ReadWholeFile(outside), "x");
}

TEST(StorageDefaults, DataDirectoryIsSdlPreferencePath)
{
    const fs::path xdg = FreshTestDirectory("tether-xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);

    World world{1};
    world.GetLog().SetQuiet(true);
    Storage& storage = world.GetSystem<Storage>();
    const fs::path expected = xdg / "tether" / "tether";
    EXPECT_EQ(fs::weakly_canonical(storage.DataDirectory()), fs::weakly_canonical(expected));
    EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "x"));
    EXPECT_TRUE(fs::exists(expected / "qvpp"));

    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(xdg);
}
} // namespace tether
