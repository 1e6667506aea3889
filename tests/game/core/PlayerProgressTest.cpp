// The save file: exact bytes of a fresh record, a round trip of every stored field, what each kind of
// unreadable file leaves on disk, and a crash between the temporary write and the rename.

#include "game/core/PlayerProgress.h"

#include "GameTestWorld.h"
#include "game/core/Encryptor.h"
#include "game/core/PlayerProgressHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace tether;
using namespace tether::test;

namespace
{
constexpr const char* kFreshJson =
    R"({"Level":0,"globalLevelDoneCount":0,"tutorialDone":false,"startingUnits":1,"coins":0,"musicOn":true,)"
    R"("sfxOn":true,"hapticOn":true,"appQuitTime":0.0,"finishedTutorials":0,"antiResurection":false})";

PlayerProgress Read(GameTestWorld& game)
{
    return PlayerProgressHelper::ReadPlayerProgress<PlayerProgress>(game.world);
}
} // namespace

TEST(Encryptor, EncodesStandardBase64WithPadding)
{
    struct Case
    {
        const char* text;
        const char* base64;
    };
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"foobar", "Zm9vYmFy"},
                          {"\xff\xfe?>", "//4/Pg=="}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(Encryptor::EncryptBase64(c.text), c.base64);
        EXPECT_EQ(Encryptor::DecryptBase64(c.base64), c.text);
    }
}

TEST(Encryptor, DecodingIgnoresWhiteSpaceAndRejectsMalformedText)
{
    EXPECT_EQ(Encryptor::DecryptBase64("Zm9v\r\nYmFy "), "foobar");
    for (const char* bad : {"abc", "Zm9v!A==", "Z===", "=Zm9", "Zg==Zm9v", "Zm9-", "Zg=a"})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Encryptor::DecryptBase64(bad), "");
    }
}

TEST(PlayerProgress, FreshRecordIsSavedAtOnceAsExactBase64)
{
    GameTestWorld game;
    const PlayerProgress record = Read(game);

    EXPECT_EQ(record, PlayerProgress{});
    EXPECT_EQ(record.ToJson(), kFreshJson);
    EXPECT_EQ(game.ReadData("qvpp"),
              Encryptor::EncryptBase64(kFreshJson)); // one line, no line break
    EXPECT_EQ(PlayerProgressHelper::SaveFilePath(game.world), game.SavePath().string());
    EXPECT_FALSE(fs::exists(game.CorruptPath()));
}

TEST(PlayerProgress, EveryStoredFieldSurvivesASaveAndARead)
{
    GameTestWorld game;
    PlayerProgress record;
    record.Level = 41;
    record.globalLevelDoneCount = 77;
    record.tutorialDone = true;
    record.startingUnits = -3;
    record.coins = 2147483647;
    record.musicOn = false;
    record.sfxOn = false;
    record.hapticOn = false;
    record.appQuitTime = 1065560373.1409954 + 0.1 + 0.2; // digits that need the full precision
    record.finishedTutorials = 5;
    record.antiResurection = true;
    PlayerProgressHelper::SavePlayerProgress(game.world, &record);

    PlayerProgress read = Read(game);
    read.FillData();
    record.FillData();
    EXPECT_EQ(read, record);
    EXPECT_EQ(read.appQuitTime, record.appQuitTime); // bit for bit
}

TEST(PlayerProgress, SavingNoRecordWritesNothing)
{
    GameTestWorld game;
    PlayerProgressHelper::SavePlayerProgress<PlayerProgress>(game.world, nullptr);
    EXPECT_FALSE(fs::exists(game.SavePath()));
}

TEST(PlayerProgress, DerivedValuesAndQuitDate)
{
    PlayerProgress record;
    EXPECT_EQ(record.GUILevel(), 1);
    EXPECT_EQ(record.NextGUILevel(), 2);
    record.appQuitTime = 1440.0;
    record.FillData();
    using namespace std::chrono;
    const local_days day = floor<days>(record.appQuitDateTime);
    EXPECT_EQ(year_month_day(day), year(1) / 1 / 2);
    EXPECT_EQ(record.appQuitDateTime - day, microseconds(0)); // 00:00

    // And back: the minutes of a date, as the quit time stores them.
    EXPECT_DOUBLE_EQ(PlayerProgress::MinutesSinceYearOne(DateTime(local_days(year(1) / 1 / 2)) + hours(12)),
                     1440.0 + 720.0);
}

TEST(PlayerProgress, MissingKeysKeepTheirDefaults)
{
    const std::optional<PlayerProgress> record = PlayerProgress::FromJson(R"({"Level":3,"coins":12})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Level, 3);
    EXPECT_EQ(record->coins, 12);
    EXPECT_EQ(record->startingUnits, 1);
    EXPECT_TRUE(record->musicOn);
}

namespace
{
// What each kind of save file gives, and what it leaves on disk.
struct SaveFileCase
{
    const char* name;
    std::optional<std::string> file;         // nullopt: no file
    std::optional<std::string> olderCorrupt; // a qvpp.corrupt from an earlier run
    int expectedLevel;
    bool keptAside;     // the file's bytes end up in qvpp.corrupt
    bool fileUntouched; // qvpp still holds exactly what it held
};

void PrintTo(const SaveFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveFileTest : public ::testing::TestWithParam<SaveFileCase>
{
};
} // namespace

TEST_P(SaveFileTest, ReadsOrReplacesAndKeepsDamagedBytes)
{
    const SaveFileCase& c = GetParam();
    GameTestWorld game;
    if (c.file)
        WriteFileBytes(game.SavePath(), *c.file);
    if (c.olderCorrupt)
        WriteFileBytes(game.CorruptPath(), *c.olderCorrupt);

    const PlayerProgress record = Read(game);
    EXPECT_EQ(record.Level, c.expectedLevel);

    if (c.fileUntouched)
        EXPECT_EQ(game.ReadData("qvpp"), c.file);
    else
        EXPECT_EQ(game.SavedJson(), kFreshJson);

    if (c.keptAside)
    {
        EXPECT_EQ(game.ReadData("qvpp.corrupt"), c.file);
        // One line names both files.
        int naming = 0;
        for (const std::string& line : game.world.GetLog().Lines())
            naming += line.find(game.SavePath().string()) != std::string::npos &&
                      line.find(game.CorruptPath().string()) != std::string::npos;
        EXPECT_EQ(naming, 1);
    }
    else
    {
        EXPECT_EQ(game.ReadData("qvpp.corrupt"), c.olderCorrupt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlayerProgress, SaveFileTest,
    ::testing::Values(
        SaveFileCase{"Missing", std::nullopt, std::nullopt, 0, false, false},
        SaveFileCase{"Empty", std::string(), std::nullopt, 0, false, false},
        SaveFileCase{"NotBase64", std::string("abc"), std::nullopt, 0, true, false},
        SaveFileCase{"Base64OfNonJson", Encryptor::EncryptBase64("Level: 3"), std::nullopt, 0, true, false},
        SaveFileCase{"Base64OfJsonArray", Encryptor::EncryptBase64("[1,2,3]"), std::nullopt, 0, true, false},
        SaveFileCase{"FieldOfWrongType", Encryptor::EncryptBase64(R"({"Level":"three"})"), std::nullopt, 0,
                     true, false},
        SaveFileCase{"ReplacesOlderCorruptCopy", std::string("abc"), std::string("older"), 0, true, false},
        SaveFileCase{"NestedTooDeep", Encryptor::EncryptBase64(std::string(300000, '[')), std::nullopt, 0,
                     true, false},
        SaveFileCase{"NestedTooDeepInsideTheRecord",
                     Encryptor::EncryptBase64(R"({"Level":2,"x":)" + std::string(5000, '[') +
                                              std::string(5000, ']') + "}"),
                     std::nullopt, 0, true, false},
        // A flipped bit in the exponent of a real quit time: past year 9999, so damage, not a date.
        SaveFileCase{"QuitTimeOutOfRange", Encryptor::EncryptBase64(R"({"Level":2,"appQuitTime":1.1e+300})"),
                     std::nullopt, 0, true, false},
        SaveFileCase{"QuitTimeNegative", Encryptor::EncryptBase64(R"({"Level":2,"appQuitTime":-1.0})"),
                     std::nullopt, 0, true, false},
        SaveFileCase{"LevelOutOfRange", Encryptor::EncryptBase64(R"({"Level":2147483648})"), std::nullopt, 0,
                     true, false},
        SaveFileCase{"ObjectWithExtraKey", Encryptor::EncryptBase64(R"({"Level":4,"gems":9,"coins":2})"),
                     std::nullopt, 4, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerProgress, CrashBetweenTemporaryWriteAndRenameKeepsTheOldFile)
{
    GameTestWorld game;
    PlayerProgress record;
    record.Level = 3;
    PlayerProgressHelper::SavePlayerProgress(game.world, &record);
    const std::optional<std::string> before = game.ReadData("qvpp");

    Storage& storage = game.world.GetSystem<Storage>();
    storage.SimulateCrashBeforeRename(true);
    record.Level = 4;
    PlayerProgressHelper::SavePlayerProgress(game.world, &record);
    EXPECT_EQ(game.ReadData("qvpp"), before);

    // The next run reads the old record, untouched, and keeps nothing aside.
    World next;
    next.GetLog().SetQuiet(true);
    next.GetSystem<Storage>().SetDataDirectory(game.dir);
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress<PlayerProgress>(next).Level, 3);
    EXPECT_FALSE(fs::exists(game.CorruptPath()));

    storage.SimulateCrashBeforeRename(false);
    PlayerProgressHelper::SavePlayerProgress(game.world, &record);
    EXPECT_TRUE(game.Flush()); // another World's Storage does not wait for this one's writes
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress<PlayerProgress>(next).Level, 4);
}

// ---- Hostile save files ----

// Anything but a regular file in place of the save is unreadable: kept aside (never followed, never waited
// on) and replaced by a fresh record.
TEST(PlayerProgress, NonRegularSaveIsKeptAsideNeverFollowedNorWaitedOn)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"Folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"LinkToAnEndlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"TooLarge",
         [](const fs::path& p) { WriteFileBytes(p, std::string(Storage::kMaxFileBytes + 4, 'A')); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameTestWorld game;
        c.make(game.SavePath());
        const fs::file_type kind = fs::symlink_status(game.SavePath()).type();
        EXPECT_EQ(Read(game), PlayerProgress{});
        EXPECT_EQ(game.SavedJson(), kFreshJson);
        EXPECT_EQ(fs::symlink_status(game.CorruptPath()).type(), kind); // the very thing, moved aside
    }
}

TEST(PlayerProgress, ManyKeysReadAsAnyOtherExtraKeys)
{
    GameTestWorld game;
    // As many distinct keys as fit under the size cap (three characters each).
    constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string json = R"({"Level":6)";
    for (std::size_t i = 0; i < 90000; ++i)
        json += std::string(",\"") + kChars[i % 62] + kChars[i / 62 % 62] + kChars[i / 3844] + "\":0";
    json += "}";
    WriteFileBytes(game.SavePath(), Encryptor::EncryptBase64(json));
    ASSERT_LE(fs::file_size(game.SavePath()), Storage::kMaxFileBytes);
    EXPECT_EQ(Read(game).Level, 6);
}

// When the damaged file cannot be kept aside, it is the only copy of the player's bytes: no save of the
// run writes over it, and one line says that progress is not being saved, and why.
TEST(PlayerProgress, DamagedSaveThatCannotBeKeptAsideIsNeverOverwritten)
{
    GameTestWorld game;
    WriteFileBytes(game.SavePath(), "abc");
    fs::create_directories(game.CorruptPath() / "full"); // a non-empty folder: the rename fails
    EXPECT_EQ(Read(game), PlayerProgress{});
    EXPECT_EQ(game.ReadData("qvpp"), "abc");

    game.world.GetLog().ClearLines();
    PlayerProgress progress;
    progress.Level = 3;
    for (int i = 0; i < 3; ++i)
        PlayerProgressHelper::SavePlayerProgress(game.world, &progress);
    EXPECT_EQ(game.ReadData("qvpp"), "abc");
    const std::vector<std::string> lines = game.world.GetLog().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("progress is not being saved: " + game.dir.string()), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("could not be kept aside"), std::string::npos) << lines[0];
}

TEST(PlayerProgress, StaleTemporaryFileIsRemovedAtStartUp)
{
    GameTestWorld game;
    PlayerProgress progress;
    progress.Level = 2;
    PlayerProgressHelper::SavePlayerProgress(game.world, &progress);
    game.Flush();
    WriteFileBytes(game.dir / "qvpp.tmp", "half a save");
    EXPECT_EQ(Read(game).Level, 2);
    EXPECT_FALSE(fs::exists(game.dir / "qvpp.tmp"));
}
