// Data assets by folder and by path, and plain text files under the assets root.

#include "AssetTestTypes.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

using namespace tether;
using namespace tether::assettest;

namespace
{
// Reduces assets to their paths, keeping order and duplicates, so one vector comparison checks
// which files were kept and in what sequence. Pointers are dereferenced unchecked, so the list
// must hold no null.
template <class T> std::vector<std::string> PathsOf(const std::vector<std::shared_ptr<T>>& assets)
{
    std::vector<std::string> paths;
    for (const auto& asset : assets)
        paths.push_back(asset->AssetPath());
    return paths;
}
} // namespace

using DataAssets = AssetsTest;

TEST_F(DataAssets, LoadAllVisitsFilesInNameOrderAndKeepsOnlyTheClassAsked)
{
    // Asking for the base class returns both subclasses, in file order rather than grouped by
    // class; 04-other.json is left out because Unrelated is not a Settings.
    const auto settings = Resources::LoadAll<Settings>(world, "data");
    EXPECT_EQ(PathsOf(settings),
              (std::vector<std::string>{"data/01-audio.json", "data/02-video.json", "data/03-audio.json"}));
    const auto audio = Resources::LoadAll<AudioSettings>(world, "data");
    // An ASSERT, since the lines below index two elements and would read past the end of a shorter
    // list.
    ASSERT_EQ(PathsOf(audio), (std::vector<std::string>{"data/01-audio.json", "data/03-audio.json"}));
    EXPECT_FLOAT_EQ(audio[0]->Volume, 0.25f);
    EXPECT_FLOAT_EQ(audio[1]->Volume, 0.75f);
    EXPECT_EQ(PathsOf(Resources::LoadAll<Unrelated>(world, "data")),
              std::vector<std::string>{"data/04-other.json"});
    // A folder that does not exist counts as an empty one and raises no error.
    EXPECT_TRUE(Resources::LoadAll<Settings>(world, "no-such-folder").empty());
}

// A file of a known but different class is skipped, yet a class name that was never registered
// fails the whole call, even when the files beside it could be loaded.
TEST_F(DataAssets, LoadAllFailsOnAFileOfAnUnknownClass)
{
    try
    {
        Resources::LoadAll<AudioSettings>(world, "data-unknown");
        FAIL() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        EXPECT_STREQ(error.what(),
                     "data-unknown/b.json: /class: unknown data asset class \"LightingSettings\"");
    }
}

TEST_F(DataAssets, LoadByPathReadsFieldsAndChecksTheClass)
{
    const auto video = Resources::Load<VideoSettings>(world, "data/02-video.json");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->AssetPath(), "data/02-video.json");
    EXPECT_EQ(video->Width, 1080);
    EXPECT_FALSE(video->Camera);
    EXPECT_EQ(video->Intro.Name, "Coin");
    EXPECT_NEAR(video->Gamma.Evaluate(0.5f), 0.375f, 1e-6f); // h01 + h11 * 1 = 0.5 - 0.125

    // Without the extension, as configuration code names its assets.
    const auto audio = Resources::Load<AudioSettings>(world, "data/03-audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->AssetPath(), "data/03-audio.json");

    // A wrong class and an absent file both give null instead of a LoadError, so the caller has to
    // check the pointer and cannot tell the two apart by it.
    EXPECT_EQ(Resources::Load<AudioSettings>(world, "data/02-video.json"), nullptr); // another class
    EXPECT_EQ(Resources::Load<AudioSettings>(world, "data/missing.json"), nullptr);
}

TEST_F(DataAssets, ReadTextReturnsTheWholeFileOrFails)
{
    // The expected text ends in a newline, so the content comes back untrimmed.
    EXPECT_EQ(Resources::ReadText(world, "notes.txt"), "plain text, line two\n");
    try
    {
        Resources::ReadText(world, "missing.txt");
        FAIL() << "expected a LoadError";
    }
    catch (const LoadError& error)
    {
        EXPECT_STREQ(error.what(), "missing.txt: file not found");
        EXPECT_EQ(error.File(), "missing.txt");
        // The failure concerns the file as a whole, so there is no position inside it to name, and
        // the message goes straight from file to problem without an empty part between.
        EXPECT_EQ(error.Pointer(), "");
        EXPECT_EQ(error.Problem(), "file not found");
    }
}

TEST(LoadError, NamesFilesUnderTheRootRelativeToIt)
{
    struct Case
    {
        std::string file, pointer, expected;
    };
    // The second path shows that dot segments are resolved before the root is cut off:
    // scenes/../templates/Coin.json becomes templates/Coin.json. The third lies outside the root
    // and keeps its full path.
    const Case cases[] = {
        {TestAssetsRoot() + "/scenes/main.json", "/children/3/Speed",
         "scenes/main.json: /children/3/Speed: bad"},
        {TestAssetsRoot() + "/scenes/../templates/Coin.json", "", "templates/Coin.json: bad"},
        {"/elsewhere/file.json", "/x", "/elsewhere/file.json: /x: bad"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // ShownFile shortens the path and LoadError joins the parts with a colon and a space, so
        // each row checks the two together.
        EXPECT_EQ(
            std::string(LoadError(assets::ShownFile(TestAssetsRoot(), c.file), c.pointer, "bad").what()),
            c.expected);
    }
}
