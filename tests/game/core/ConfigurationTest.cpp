// Configuration assets: the repository's files load and their templates exist, the first asset of a
// class wins, a missing asset is retried and stops the start with one line, and the operations.

#include "game/core/Configuration.h"

#include "GameTestWorld.h"
#include "engine/platform/Preferences.h"
#include "game/core/PlayerProgress.h"
#include "game/core/PlayerProgressHelper.h"
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::test;

namespace
{
// A World whose assets root is a folder of its own, with the given _Configuration files.
class OwnAssets
{
public:
    // The folder must exist before a test calls Write. It starts empty, so a test sees only the
    // assets it wrote itself.
    OwnAssets() : _root(FreshDirectory("tether-config"))
    {
        fs::create_directories(_root / Configuration::kFolder);
        Resources::SetRoot(world, _root);
    }
    ~OwnAssets() { fs::remove_all(_root); }
    // The text is stored as given, without a check, so a test can leave out fields or set them to
    // null. Writing the same file name again replaces the earlier content.
    void Write(const std::string& file, const std::string& json)
    {
        WriteFileBytes(_root / Configuration::kFolder / file, json);
    }

    World world;

private:
    fs::path _root;
};
} // namespace

TEST(Configuration, RepositoryAssetsLoadAndNameTemplatesThatHoldALevel)
{
    GameTestWorld game;
    EXPECT_NO_THROW(Configuration::RequireAll(game.world));
    const LevelsConfiguration& levels = *LevelsConfiguration::Instance(game.world);
    ASSERT_FALSE(levels.AllLevels.empty());
    // The list is copied because the shell is appended to it below, and the asset itself is shared
    // by everything that uses this World.
    std::vector<TemplateRef> shells = levels.AllLevels;
    shells.push_back(levels.EmptyLevelManager);
    for (const TemplateRef& ref : shells)
    {
        SCOPED_TRACE(ref.Name);
        GameObject& level = InstantiateTemplate(game.world, ref);
        EXPECT_NE(level.GetComponentInChildren<LevelManager>(true), nullptr);
    }
    // Cached: the same asset on every access.
    EXPECT_EQ(LevelsConfiguration::Instance(game.world), &levels);
}

TEST(Configuration, FirstAssetOfAClassInNameOrderIsUsed)
{
    OwnAssets assets;
    // B is written before A, so the result cannot come from the order of creation. C shows that
    // the class is taken from the "class" field and not from the file name.
    assets.Write("B.json", R"({"class": "GameplayConfiguration", "MaxForce": 2.0})");
    assets.Write("A.json", R"({"class": "GameplayConfiguration", "MaxForce": 1.0})");
    assets.Write("C.json", R"({"class": "GUIConfiguration", "losePanelDelay": 3.0})");
    ASSERT_NE(GameplayConfiguration::Instance(assets.world), nullptr);
    EXPECT_EQ(GameplayConfiguration::Instance(assets.world)->MaxForce, 1.0f);
    EXPECT_EQ(GameplayConfiguration::Instance(assets.world)->AssetPath(), "_Configuration/A.json");

    // Construction defaults stand where the file is silent.
    EXPECT_EQ(GUIConfiguration::Instance(assets.world)->losePanelDelay, 3.0f);
    EXPECT_EQ(GUIConfiguration::Instance(assets.world)->showScreenTime, 0.7f);
    EXPECT_TRUE(GUIConfiguration::Instance(assets.world)->physicalBackButtonEnable);

    // Loading by type returns a pointer to the base class. The cast below is valid because the
    // requested type decides which asset is picked.
    std::shared_ptr<Configuration> byType = Configuration::Load(assets.world, typeid(GUIConfiguration));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(static_cast<GUIConfiguration&>(*byType).losePanelDelay, 3.0f);
    // A class without an asset gives null here, not an exception. Only RequireAll turns the
    // absence into an error.
    EXPECT_EQ(Configuration::Load(assets.world, typeid(DifficultyConfiguration)), nullptr);
}

TEST(Configuration, MissingAssetIsRetriedAndStopsTheStartNamingAssetAndFolder)
{
    OwnAssets assets;
    // This first access fails on purpose. If the null were remembered, the access after the file
    // is written below would fail as well.
    EXPECT_EQ(DifficultyConfiguration::Instance(assets.world), nullptr);
    try
    {
        Configuration::RequireAll(assets.world);
        // FAIL records the failure and returns from the test, so the lines after the catch run
        // only when the error was thrown.
        FAIL() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        const std::string message = error.what();
        EXPECT_NE(message.find("GameplayConfiguration"), std::string::npos) << message;
        EXPECT_NE(message.find("_Configuration"), std::string::npos) << message;
        // The message is shown as a single line, so it must not contain a line break.
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }

    assets.Write("Difficulty.json", R"({"class": "DifficultyConfiguration", "MaxDifficulty": 8.0})");
    // The same World is asked again without any reset, and now has to find the new file.
    ASSERT_NE(DifficultyConfiguration::Instance(assets.world), nullptr);
    EXPECT_EQ(DifficultyConfiguration::Instance(assets.world)->MaxDifficulty, 8.0f);
}

TEST(Configuration, EachWorldReadsAndCachesTheAssetsOfItsOwnRoot)
{
    OwnAssets own;
    // The value has to differ from the one in the repository's asset, or the two Worlds could not
    // be told apart. The check on the repository World below guards this.
    own.Write("Gameplay.json", R"({"class": "GameplayConfiguration", "MaxForce": 2.5})");
    GameTestWorld repository; // the repository's assets, side by side with the other World
    ASSERT_NE(GameplayConfiguration::Instance(own.world), nullptr);
    ASSERT_NE(GameplayConfiguration::Instance(repository.world), nullptr);
    EXPECT_EQ(GameplayConfiguration::Instance(own.world)->MaxForce, 2.5f);
    EXPECT_NE(GameplayConfiguration::Instance(repository.world)->MaxForce, 2.5f);

    // Replacing one World's asset leaves the other's alone.
    auto replaced = std::make_shared<GameplayConfiguration>(*GameplayConfiguration::Instance(own.world));
    // The change is made on a copy, so the cached asset keeps 2.5 until SetInstance puts the copy
    // in its place.
    replaced->MaxForce = 9.0f;
    // Remembered before the replacement, so the test needs no fixed number from the repository's
    // file and survives retuning.
    const float repositoryForce = GameplayConfiguration::Instance(repository.world)->MaxForce;
    GameplayConfiguration::SetInstance(own.world, replaced);
    EXPECT_EQ(GameplayConfiguration::Instance(own.world)->MaxForce, 9.0f);
    EXPECT_EQ(GameplayConfiguration::Instance(repository.world)->MaxForce, repositoryForce);
}

TEST(Configuration, AsyncPathDropsTheWordConfiguration)
{
    // The path has the folder in front and no extension: "GameplayConfiguration" loses its last
    // word and becomes "_Configuration/Gameplay". The asset loaded below reports the full file
    // name with ".json".
    EXPECT_EQ(Configuration::AsyncPath("GameplayConfiguration"), "_Configuration/Gameplay");
    EXPECT_EQ(Configuration::AsyncPath("GUIConfiguration"), "_Configuration/GUI");
    GameTestWorld game;
    const std::shared_ptr<GameplayConfiguration> loaded =
        Configuration::LoadAsync<GameplayConfiguration>(game.world).get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->AssetPath(), "_Configuration/Gameplay.json");
}

TEST(DifficultyConfiguration, ReadsTheCurveAtTheNormalisedLevel)
{
    struct Case
    {
        int level;
        int maxDifficultyOnLevel;
        float expected;
    };
    // Linear curve (0, 0) to (1, 1) clamped outside its keys, MaxDifficulty 8.
    const Case cases[] = {{10, 20, 4.0f}, {0, 20, 0.0f}, {20, 20, 8.0f},
                          {30, 20, 8.0f}, {5, 0, 8.0f},  {0, 0, 8.0f}};
    DifficultyConfiguration difficulty;
    difficulty.DifficultyCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    difficulty.MaxDifficulty = 8.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level << " of " << c.maxDifficultyOnLevel);
        difficulty.MaxDifficultyOnLevel = c.maxDifficultyOnLevel;
        // Level 10 of 20 sits at 0.5 on the curve, and 0.5 times 8 gives 4. Level 30 of 20 would
        // sit at 1.5, which the curve clamps to 1, giving 8. With a maximum level of 0 there is no
        // ratio to take, and the full 8 is expected even for level 0.
        EXPECT_FLOAT_EQ(difficulty.GetDifficultyOnLevel(c.level), c.expected);
    }
}

TEST(AudioConfiguration, SoundArraysByIndex)
{
    AudioConfiguration audio;
    audio._clipsArray_0 = {"tap"};
    audio._clipsArray_19 = {"win", "win2"};
    ASSERT_NE(audio.GetSoundArray(0), nullptr);
    EXPECT_EQ(*audio.GetSoundArray(0), std::vector<std::string>{"tap"});
    // The addresses are compared, so the method must return the member itself and not a copy of
    // it.
    EXPECT_EQ(audio.GetSoundArray(19), &audio._clipsArray_19);
    // An array that was never filled still has a valid index and gives a pointer to an empty list.
    // Null is kept for indices outside 0 to 19.
    EXPECT_EQ(audio.GetSoundArray(7), &audio._clipsArray_7);
    EXPECT_EQ(audio.GetSoundArray(20), nullptr);
    EXPECT_EQ(audio.GetSoundArray(-1), nullptr);
}

TEST(GameplayConfiguration, ClearAllGameFilesRemovesTheSaveAndEveryPreference)
{
    // The second round has no save to delete. Clearing must still remove the preferences and end
    // with the same success line.
    for (bool withSave : {true, false})
    {
        SCOPED_TRACE(withSave ? "with a save file" : "without a save file");
        GameTestWorld game;
        if (withSave)
            PlayerProgressHelper::ReadPlayerProgress<PlayerProgress>(game.world);
        // A fresh World has no such key, so it is set first; otherwise the HasKey check below
        // would prove nothing.
        game.world.GetSystem<Preferences>().SetInt("volume", 3);

        GameplayConfiguration::ClearAllGameFiles(game.world);
        EXPECT_FALSE(fs::exists(game.SavePath()));
        EXPECT_FALSE(game.world.GetSystem<Preferences>().HasKey("volume"));
        EXPECT_EQ(game.world.GetLog().Lines().back(), "All data cleared!");
    }
}

TEST(GameplayConfiguration, ClearAllGameFilesOnAFileInPlaceOfTheDataFolderSaysSoAndFails)
{
    GameTestWorld game;
    WriteFileBytes(game.dir / "plain", "x");
    // The data directory now points at an ordinary file. No file can exist below it, so the
    // clearing cannot do its work there.
    game.world.GetSystem<Storage>().SetDataDirectory(game.dir / "plain");
    EXPECT_FALSE(GameplayConfiguration::ClearAllGameFiles(game.world));
    // The success text must not appear in any line, so the whole log is searched. The failure text
    // has to be the last line.
    for (const std::string& line : game.world.GetLog().Lines())
        EXPECT_EQ(line.find("All data cleared!"), std::string::npos) << line;
    EXPECT_NE(game.world.GetLog().Lines().back().find("Not all data could be cleared"), std::string::npos);
}

// The templates the game cannot run without stop the start with the usual line, not an assertion later.
TEST(Configuration, MissingRequiredTemplateIsALoadErrorNamingFileAndPointer)
{
    // Each case replaces one asset file and states the whole message: the file, the JSON pointer
    // to the value, and the reason. Array positions in the pointer count from zero, so
    // /AllLevels/1 is the second entry.
    struct Case
    {
        const char* name;
        const char* file;
        std::string json;
        const char* expected;
    };
    const Case cases[] = {
        {"PlayerTemplateDeleted", "Assets.json", R"({"class": "AssetsConfiguration"})",
         "_Configuration/Assets.json: /PlayerTemplate: expected a template name"},
        {"PlayerTemplateNull", "Assets.json", R"({"class": "AssetsConfiguration", "PlayerTemplate": null})",
         "_Configuration/Assets.json: /PlayerTemplate: expected a template name"},
        {"LevelNull", "Levels.json",
         R"({"class": "LevelsConfiguration", "AllLevels": ["Level01", null], "EmptyLevelManager": "EmptyLevel"})",
         "_Configuration/Levels.json: /AllLevels/1: expected a template name"},
        {"NoEmptyLevel", "Levels.json", R"({"class": "LevelsConfiguration", "AllLevels": ["Level01"]})",
         "_Configuration/Levels.json: /EmptyLevelManager: expected a template name"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets its own folder and World, so neither an edited file nor a cached asset
        // reaches the next case.
        OwnAssets assets;
        for (const auto& entry : fs::directory_iterator(fs::path(TETHER_ASSETS_DIR) / Configuration::kFolder))
            assets.Write(entry.path().filename().string(), ReadFileBytes(entry.path()).value());
        // The templates the repository's files name, so that only the edited reference is missing.
        fs::copy(fs::path(TETHER_ASSETS_DIR) / "templates", Resources::Root(assets.world) / "templates",
                 fs::copy_options::recursive);
        // This has to overwrite the copy made above under the same name. Under another name there
        // would be two assets of the class, and the first in name order would be used.
        assets.Write(c.file, c.json);
        try
        {
            Configuration::RequireAll(assets.world);
            // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "expected a LoadError";
        }
        catch (const LoadError& error)
        {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

TEST(GUIConfiguration, GuiVisibleChangeIsLogged)
{
    GameTestWorld game;
    GUIConfiguration gui;
    // The asset is built by hand and belongs to no World, so the log that receives the line is the
    // one of the World passed in.
    gui.OnGuiVisibleValueChanged(game.world);
    EXPECT_EQ(game.world.GetLog().Lines().back(), "OnGuiVisibleValueChanged");
}
