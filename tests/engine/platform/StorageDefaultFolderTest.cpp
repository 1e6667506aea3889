// Storage's data directory when none was set: the application's provider, else the XDG data folder, and
// ./tether-data (with a warning) when neither gives one.

#include "PlatformTestDir.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tether
{
namespace fs = std::filesystem;

namespace
{
// Sets or clears an environment variable for the test's length.
class ScopedEnvironment
{
public:
    // Keeps the name as a pointer, so it must outlive this object; the tests pass literals.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : _name(name)
    {
        // The old text is copied before the change, since setenv may invalidate what getenv
        // returned.
        if (const char* old = std::getenv(name))
            _old = old;
        // No value unsets the variable, while an empty string sets it to empty; the cases below
        // need both.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // A variable that was unset before is unset again, not left as an empty string.
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Runs in a fresh folder (the fallback ./tether-data lands there), restoring the working folder after.
class StorageDefaultFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = FreshTestDirectory("tether-default-folder");
        fs::create_directories(root);
        // Saved before the switch, as TearDown has no other record of it.
        previous = fs::current_path();
        fs::current_path(root);
        world.GetLog().SetQuiet(true);
    }
    void TearDown() override
    {
        // Leave root before deleting it; otherwise the process would be left in a folder that no
        // longer exists, and later tests would fail on relative paths.
        fs::current_path(previous);
        fs::remove_all(root);
    }

    fs::path root, previous;
    World world{1};
    // Initialised from world, so it must stay declared after it.
    Storage& storage = world.GetSystem<Storage>();
};
} // namespace

TEST_F(StorageDefaultFolderTest, WithoutAProviderTheXdgDataFolderOrTetherDataHere)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> xdg, home;
        std::string expected; // relative to root
        bool warns;
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME", "xdg", "home", "xdg/tether/tether", false},
        {"empty XDG_DATA_HOME: HOME's", "", "home", "home/.local/share/tether/tether", false},
        {"no XDG_DATA_HOME: HOME's", std::nullopt, "home", "home/.local/share/tether/tether", false},
        {"neither", std::nullopt, std::nullopt, "tether-data", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts a non-empty value under root, so "xdg" becomes root/xdg. Empty and absent values
        // pass through unchanged, which keeps those two cases apart.
        const auto absolute = [this](const std::optional<std::string>& v)
        { return v && !v->empty() ? std::optional<std::string>((root / *v).string()) : v; };
        ScopedEnvironment xdg("XDG_DATA_HOME", absolute(c.xdg));
        ScopedEnvironment home("HOME", absolute(c.home));
        // A new World per case, made after the environment is set, so no folder settled on earlier
        // carries over.
        World fresh{2};
        fresh.GetLog().SetQuiet(true);
        Storage& own = fresh.GetSystem<Storage>();
        // Both sides are canonicalised because the same folder can be spelled differently, with a
        // trailing slash or through a linked temporary folder.
        EXPECT_EQ(fs::weakly_canonical(own.DataDirectory()), fs::weakly_canonical(root / c.expected));
        EXPECT_TRUE(own.WriteTextAtomic("qvpp", "x"));
        // The write is only queued until Flush returns, so the file check has to come after it.
        EXPECT_TRUE(own.Flush());
        EXPECT_TRUE(fs::is_regular_file(root / c.expected / "qvpp"));
        bool warned = false;
        for (const std::string& line : fresh.GetLog().Lines())
            warned = warned || line.find("neither XDG_DATA_HOME nor HOME is set") != std::string::npos;
        // Checked both ways: the warning must appear in the last case and stay out of the others.
        EXPECT_EQ(warned, c.warns);
    }
}

TEST_F(StorageDefaultFolderTest, AProviderIsAskedOnceAndItsFailureIsNamed)
{
    // Set to a usable folder so that ignoring the provider would show: root/xdg would then be
    // created, which is checked below.
    ScopedEnvironment xdg("XDG_DATA_HOME", (root / "xdg").string());
    int asked = 0;
    storage.SetDefaultDirectoryProvider(
        [this, &asked](std::string&)
        {
            ++asked;
            return root / "provided";
        });
    EXPECT_EQ(storage.DataDirectory(), root / "provided");
    EXPECT_TRUE(storage.WriteTextAtomic("qvpp", "x"));
    EXPECT_TRUE(storage.Flush());
    // DataDirectory and the write both needed the folder, yet the provider ran once; its answer is
    // kept.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::is_regular_file(root / "provided" / "qvpp"));
    EXPECT_FALSE(fs::exists(root / "xdg"));

    World other{3};
    other.GetLog().SetQuiet(true);
    Storage& failing = other.GetSystem<Storage>();
    failing.SetDefaultDirectoryProvider(
        [](std::string& problem)
        {
            // An empty path means failure, and the text left in problem appears in the parentheses
            // of the warning.
            problem = "no module here";
            return fs::path();
        });
    // XDG_DATA_HOME is still set here, yet the result is tether-data: a provider that fails is not
    // followed by a try at the XDG folder.
    EXPECT_EQ(failing.DataDirectory(), root / "tether-data");
    bool warned = false;
    for (const std::string& line : other.GetLog().Lines())
        warned = warned || line.find("No per-user data folder (no module here); using") != std::string::npos;
    EXPECT_TRUE(warned);
}
} // namespace tether
