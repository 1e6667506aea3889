// Storage: the data directory, whole-file access, the atomic replace that keeps player data whole, and the
// writer thread that carries the writes out behind the frame.

#include "engine/platform/Storage.h"

#include "PlatformTestDir.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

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
    ASSERT_TRUE(storage.Flush()); // on disk, not waiting to give way to the next save
    storage.SimulateCrashBeforeRename(true);
    EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "new progress")); // queued
    EXPECT_FALSE(storage.Flush());
    EXPECT_EQ(storage.ReadText("qvpp"), "old progress");
    EXPECT_EQ(ReadWholeFile(storage.TemporaryPathFor("qvpp")), "new progress");

    // The next run writes over the leftover temporary file.
    storage.SimulateCrashBeforeRename(false);
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "short"));
    EXPECT_TRUE(storage.Flush());
    EXPECT_EQ(storage.ReadText("qvpp"), "short");
    EXPECT_FALSE(fs::exists(storage.TemporaryPathFor("qvpp")));
}

TEST_F(StorageTest, FailedWriteKeepsOldFileAndLogsOneLineNamingIt)
{
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "old progress"));
    ASSERT_TRUE(storage.Flush());
    // A directory where the temporary file must go makes the write fail, even for root.
    fs::create_directory(storage.TemporaryPathFor("qvpp"));
    world.GetLog().ClearLines();

    EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "new progress"));
    EXPECT_FALSE(storage.Flush());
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
    EXPECT_TRUE(storage.Flush());
    EXPECT_EQ(ReadWholeFile(outside), "x");
}

// ---- Hostile files, full disks ----

TEST_F(StorageTest, ReadsOnlyRegularFilesUpToTheCapNeverFollowingOrBlocking)
{
    const fs::path data = storage.DataDirectory();
    using Status = Storage::FileRead::Status;
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make; // puts something at the path
        Status status;
        const char* problem;
    };
    const Case cases[] = {
        {"Missing", [](const fs::path&) {}, Status::Missing, ""},
        {"Regular", [](const fs::path& p) { std::ofstream(p) << "abc"; }, Status::Read, ""},
        {"AtTheCap", [](const fs::path& p) { std::ofstream(p) << std::string(Storage::kMaxFileBytes, 'x'); },
         Status::Read, ""},
        {"PastTheCap",
         [](const fs::path& p) { std::ofstream(p) << std::string(Storage::kMaxFileBytes + 1, 'x'); },
         Status::Unreadable, "larger than"},
        {"Folder", [](const fs::path& p) { fs::create_directory(p); }, Status::Unreadable, "not a regular"},
        {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, Status::Unreadable,
         "not a regular"},
        {"LinkToAnEndlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         Status::Unreadable, "not a regular"},
        {"LinkToARegularFile",
         [&](const fs::path& p)
         {
             std::ofstream(data / "real") << "abc";
             fs::create_symlink(data / "real", p);
         },
         Status::Unreadable, "not a regular"},
        {"DanglingLink", [](const fs::path& p) { fs::create_symlink("/nonexistent/qvpp", p); },
         Status::Unreadable, "not a regular"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(data / "qvpp");
        c.make(data / "qvpp");
        const Storage::FileRead read = storage.ReadFile("qvpp");
        EXPECT_EQ(read.status, c.status);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        EXPECT_EQ(storage.Exists("qvpp"), c.status != Status::Missing);
        if (c.status != Status::Read)
        {
            EXPECT_TRUE(read.text.empty());
        }
    }
}

TEST_F(StorageTest, AppendClosesAnUnterminatedLineAndCutsATornOneBack)
{
    const fs::path file = storage.Resolve("analytics.jsonl");
    std::ofstream(file) << "{\"event\":\"level_sta"; // a line a kill cut short
    ASSERT_TRUE(storage.AppendText("analytics.jsonl", "{\"event\":\"level_started\"}\n"));
    ASSERT_TRUE(storage.Flush());
    EXPECT_EQ(ReadWholeFile(file), "{\"event\":\"level_sta\n{\"event\":\"level_started\"}\n");

    // A disk that fills during the append: the file-size limit makes write(2) stop short (EFBIG).
    const std::string before = ReadWholeFile(file);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = before.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit is the process's: the writer thread meets it too, as long as the append is carried out
    // before the limit goes.
    const bool queued =
        storage.AppendText("analytics.jsonl", "{\"event\":\"level_finished\",\"won\":true}\n");
    const bool appended = storage.Flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(queued);
    EXPECT_FALSE(appended);
    EXPECT_EQ(ReadWholeFile(file), before); // nothing of the torn line is left

    ASSERT_TRUE(storage.AppendText("analytics.jsonl", "{\"event\":\"level_started\"}\n"));
    ASSERT_TRUE(storage.Flush());
    EXPECT_EQ(ReadWholeFile(file), before + "{\"event\":\"level_started\"}\n");
}

TEST_F(StorageTest, ARunOfFailuresLogsOneLineWithItsMeaningUntilAWriteSucceeds)
{
    storage.DataDirectory();
    fs::create_directory(storage.TemporaryPathFor("qvpp")); // every save fails, even for root
    fs::create_directory(storage.Resolve("analytics.jsonl"));
    world.GetLog().ClearLines();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "x", "progress is not being saved"));
        EXPECT_TRUE(storage.AppendText("analytics.jsonl", "a\n", "analytics are not being recorded"));
    }
    EXPECT_FALSE(storage.Flush());
    const std::vector<std::string> lines = world.GetLog().Lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string folder = (root / "data").string();
    EXPECT_EQ(lines[0].find("[error] progress is not being saved: " + folder + ": "), 0u) << lines[0];
    EXPECT_EQ(lines[1].find("[error] analytics are not being recorded: " + folder + ": "), 0u) << lines[1];

    // A success ends the run; the next failure is reported again.
    fs::remove(storage.TemporaryPathFor("qvpp"));
    EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "x", "progress is not being saved"));
    EXPECT_TRUE(storage.Flush());
    EXPECT_NE(world.GetLog().Lines().back().find("is written again"), std::string::npos);
    fs::create_directory(storage.TemporaryPathFor("qvpp"));
    world.GetLog().ClearLines();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "y", "progress is not being saved"));
        EXPECT_FALSE(storage.Flush()); // one at a time: no pending save gives way to the next
    }
    EXPECT_EQ(world.GetLog().Lines().size(), 1u);
}

TEST_F(StorageTest, UntouchedFileIsNeverWrittenAndStaleTemporaryFilesGo)
{
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "damaged"));
    storage.KeepUntouched("qvpp", "it could not be kept aside");
    world.GetLog().ClearLines();
    EXPECT_FALSE(storage.WriteTextAtomic("qvpp", "fresh", "progress is not being saved"));
    EXPECT_FALSE(storage.WriteTextAtomic("qvpp", "fresh", "progress is not being saved"));
    EXPECT_EQ(storage.ReadText("qvpp"), "damaged");
    ASSERT_EQ(world.GetLog().Lines().size(), 1u);
    EXPECT_NE(world.GetLog().Lines()[0].find("it could not be kept aside"), std::string::npos);

    std::ofstream(storage.TemporaryPathFor("qvpp")) << "half";
    storage.RemoveStaleTemporary("qvpp");
    EXPECT_FALSE(fs::exists(storage.TemporaryPathFor("qvpp")));
    // Only a regular file of that name: a link is left alone (and so is whatever it points at).
    std::ofstream(root / "target") << "keep";
    fs::create_symlink(root / "target", storage.TemporaryPathFor("prefs.json"));
    storage.RemoveStaleTemporary("prefs.json");
    EXPECT_TRUE(fs::is_symlink(storage.TemporaryPathFor("prefs.json")));
    EXPECT_EQ(ReadWholeFile(root / "target"), "keep");
}

TEST_F(StorageTest, DeleteIfPresentFailsOnAFileInPlaceOfTheDataFolder)
{
    EXPECT_TRUE(storage.DeleteIfPresent("qvpp")); // nothing there: nothing left
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "x"));
    EXPECT_TRUE(storage.DeleteIfPresent("qvpp"));
    EXPECT_FALSE(storage.Exists("qvpp"));

    World other{1};
    other.GetLog().SetQuiet(true);
    Storage& onAFile = other.GetSystem<Storage>();
    std::ofstream(root / "plain-file") << "x";
    onAFile.SetDataDirectory(root / "plain-file");
    EXPECT_FALSE(onAFile.DeleteIfPresent("qvpp"));

    // Saves into it fail, and say so once, not once per save (the folder was reported when first used).
    other.GetLog().ClearLines();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(onAFile.WriteTextAtomic("qvpp", "x", "progress is not being saved"));
    ASSERT_EQ(other.GetLog().Lines().size(), 1u);
    EXPECT_NE(other.GetLog().Lines()[0].find("progress is not being saved"), std::string::npos);
}

// ---- Writes behind the frame ----

TEST_F(StorageTest, EveryOtherOperationSeesTheWritesQueuedBeforeIt)
{
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "saved"));
    EXPECT_TRUE(storage.Exists("qvpp"));
    ASSERT_TRUE(storage.AppendText("analytics.jsonl", "a\n"));
    EXPECT_TRUE(storage.Delete("analytics.jsonl")); // the line is on disk first: there is a file to delete
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "newer"));
    ASSERT_TRUE(storage.Move("qvpp", "qvpp.corrupt"));
    EXPECT_EQ(storage.ReadText("qvpp.corrupt"), "newer");
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "x"));
    EXPECT_TRUE(storage.DeleteIfPresent("qvpp"));
    EXPECT_TRUE(storage.Flush());
    EXPECT_FALSE(fs::exists(root / "data" / "qvpp")); // no write came after the delete
}

TEST_F(StorageTest, QueuedWritesAreOnDiskAndTheirFailuresLoggedOnceTheWorldIsGone)
{
    const fs::path data = root / "run";
    std::vector<std::string> logged;
    std::string lines;
    {
        World run{1};
        run.GetLog().SetQuiet(true);
        run.GetLog().SetListener([&logged](LogLevel, std::string_view line) { logged.emplace_back(line); });
        Storage& queued = run.GetSystem<Storage>();
        queued.SetDataDirectory(data);
        fs::create_directories(queued.TemporaryPathFor("blocked")); // its save cannot be written
        for (int i = 0; i < 200; ++i)
        {
            // A save still waiting gives way to the newer one; appends all stay, in order.
            ASSERT_TRUE(queued.WriteTextAtomic("qvpp", "save " + std::to_string(i)));
            lines += std::to_string(i) + "\n";
            ASSERT_TRUE(queued.AppendText("analytics.jsonl", std::to_string(i) + "\n"));
        }
        ASSERT_TRUE(queued.WriteTextAtomic("blocked", "x", "progress is not being saved"));
    }
    EXPECT_EQ(ReadWholeFile(data / "qvpp"), "save 199");
    EXPECT_FALSE(fs::exists(data / "qvpp.tmp"));
    EXPECT_EQ(ReadWholeFile(data / "analytics.jsonl"), lines);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find("progress is not being saved: " + data.string() + ": "), 0u) << logged[0];
}

namespace
{
// The threads of this process, the writer among them once it runs.
std::size_t ThreadCount()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}
} // namespace

TEST_F(StorageTest, TheWriterThreadStartsWithTheFirstWrite)
{
    const std::size_t before = ThreadCount();
    EXPECT_EQ(storage.ReadText("qvpp"), std::nullopt);
    EXPECT_TRUE(storage.DeleteIfPresent("qvpp"));
    EXPECT_TRUE(storage.Flush());
    EXPECT_EQ(ThreadCount(), before); // a World that never writes has no writer
    ASSERT_TRUE(storage.AppendText("analytics.jsonl", "a\n"));
    ASSERT_TRUE(storage.WriteTextAtomic("qvpp", "x"));
    EXPECT_EQ(ThreadCount(), before + 1); // one for every write of this Storage
    EXPECT_TRUE(storage.Flush());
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
    EXPECT_TRUE(storage.Flush());
    EXPECT_TRUE(fs::exists(expected / "qvpp"));

    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(xdg);
}
} // namespace tether
