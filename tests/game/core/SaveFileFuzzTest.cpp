// Bounded fuzz of the save reader: a few thousand seeded mutations of a real save, of its Base64 text and
// of the JSON inside it. Each one reads as the record it holds (the file untouched) or gives a fresh record
// with the damaged bytes kept aside as qvpp.corrupt; never a crash, a hang or a sanitizer report.

#include "GameTestWorld.h"
#include "game/core/Encryptor.h"
#include "game/core/PlayerProgress.h"
#include "game/core/PlayerProgressHelper.h"
#include "support/FuzzMutations.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

TEST(SaveFileFuzz, EveryMutatedSaveReadsOrIsKeptAsideForAFreshRecord)
{
    PlayerProgress real;
    real.Level = 17;
    real.globalLevelDoneCount = 40;
    real.coins = 1234;
    real.sfxOn = false;
    real.appQuitTime = 1064448015.25; // a quit in 2024
    real.finishedTutorials = 1;
    const std::string json = real.ToJson();
    const std::string base64 = Encryptor::EncryptBase64(json);
    const std::string freshFile = Encryptor::EncryptBase64(PlayerProgress{}.ToJson());

    GameTestWorld game;
    fuzz::Mutator mutator(0x5a7e5a7e);
    int kept = 0, read = 0;
    for (int i = 0; i < 2500; ++i)
    {
        // Half of the cases damage the JSON (then encoded as a real save would be), half the file's text.
        const bool inside = i % 2 == 0;
        const std::string bytes =
            inside ? Encryptor::EncryptBase64(mutator.Mutate(json)) : mutator.Mutate(base64);
        SCOPED_TRACE(::testing::Message() << "case " << i << (inside ? ", JSON" : ", Base64")
                                          << " mutation kind " << mutator.kind());
        fs::remove_all(game.SavePath());
        fs::remove_all(game.CorruptPath());
        WriteFileBytes(game.SavePath(), bytes);

        PlayerProgress record = PlayerProgressHelper::ReadPlayerProgress<PlayerProgress>(game.world);
        record.FillData();
        std::optional<PlayerProgress> expected = PlayerProgress::FromJson(Encryptor::DecryptBase64(bytes));
        if (expected)
        {
            ++read;
            expected->FillData();
            EXPECT_EQ(record, *expected);
            EXPECT_EQ(game.ReadData("qvpp"), bytes);
            EXPECT_FALSE(fs::exists(game.CorruptPath()));
        }
        else if (bytes.empty())
        {
            EXPECT_EQ(record, PlayerProgress{});
            EXPECT_EQ(game.ReadData("qvpp"), freshFile);
        }
        else
        {
            ++kept;
            EXPECT_EQ(record, PlayerProgress{});
            EXPECT_EQ(game.ReadData("qvpp.corrupt"), bytes);
            EXPECT_EQ(game.ReadData("qvpp"), freshFile);
        }
        if (::testing::Test::HasFailure())
            break; // one case is enough to see
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(kept, 0);
}
