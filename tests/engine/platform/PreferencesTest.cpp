// Preferences: typed values kept in prefs.json across runs, cleared by DeleteAll, damage kept aside.

#include "engine/platform/Preferences.h"

#include "PlatformTestDir.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"

#include <gtest/gtest.h>

#include <memory>

namespace tether
{
namespace fs = std::filesystem;

namespace
{
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { dir = FreshTestDirectory("tether-prefs"); }
    void TearDown() override { fs::remove_all(dir); }

    // A new World is a new run reading the same data directory.
    std::unique_ptr<World> NewRun()
    {
        auto world = std::make_unique<World>(1);
        world->GetLog().SetQuiet(true);
        world->GetSystem<Storage>().SetDataDirectory(dir);
        return world;
    }

    fs::path dir;
};
} // namespace

TEST_F(PreferencesTest, ValuesSurviveANewRunWithTheirKinds)
{
    {
        auto run = NewRun();
        Preferences& prefs = run->GetSystem<Preferences>();
        prefs.SetInt("coins", 42);
        prefs.SetFloat("volume", 1.05f);
        prefs.SetFloat("whole", 2.0f);
        prefs.SetString("name", "a \"quoted\" name");
    }
    // Floats are written as their shortest text, not the widened double.
    EXPECT_EQ(ReadWholeFile(dir / "prefs.json"),
              R"({"coins":42,"name":"a \"quoted\" name","volume":1.05,"whole":2.0})");

    auto run = NewRun();
    Preferences& prefs = run->GetSystem<Preferences>();
    EXPECT_EQ(prefs.GetInt("coins"), 42);
    EXPECT_EQ(prefs.GetFloat("volume"), 1.05f);
    EXPECT_EQ(prefs.GetFloat("whole"), 2.0f);
    EXPECT_EQ(prefs.GetString("name"), "a \"quoted\" name");
    // Another kind of value, or no value, reads as the fallback.
    EXPECT_EQ(prefs.GetInt("volume", -1), -1);
    EXPECT_EQ(prefs.GetString("coins", "none"), "none");
    EXPECT_EQ(prefs.GetFloat("missing", 0.5f), 0.5f);
    EXPECT_TRUE(prefs.HasKey("coins"));
    EXPECT_FALSE(prefs.HasKey("missing"));
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll)
{
    auto run = NewRun();
    Preferences& prefs = run->GetSystem<Preferences>();
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_TRUE(run->GetSystem<Storage>().Flush()); // a new run reads what this one has written
    EXPECT_EQ(NewRun()->GetSystem<Preferences>().GetInt("b"), 2);
    EXPECT_FALSE(NewRun()->GetSystem<Preferences>().HasKey("a"));

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    EXPECT_FALSE(NewRun()->GetSystem<Preferences>().HasKey("b"));
}

TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndStoreStartsEmpty)
{
    for (const char* damaged : {"not json", "[1,2]", R"({"a":[1]})"})
    {
        SCOPED_TRACE(damaged);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << damaged;

        auto run = NewRun();
        Preferences& prefs = run->GetSystem<Preferences>();
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(ReadWholeFile(dir / "prefs.json.corrupt"), damaged);
        prefs.SetInt("a", 3);
        ASSERT_TRUE(run->GetSystem<Storage>().Flush());
        EXPECT_EQ(ReadWholeFile(dir / "prefs.json"), R"({"a":3})");
        EXPECT_EQ(ReadWholeFile(dir / "prefs.json.corrupt"), damaged);
    }
}
} // namespace tether
