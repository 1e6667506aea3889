// Bounded fuzz of the asset readers: a few thousand seeded mutations of the game's own configuration assets
// and templates. Each one loads or is refused with one readable LoadError line naming the file; never a
// crash, a hang or a sanitizer report.

#include "GameTestWorld.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "game/core/Configuration.h"
#include "support/FuzzMutations.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tether;
using namespace tether::test;

namespace
{
// Loads one mutated file; counts the outcomes and checks the error line of a refusal.
struct Outcomes
{
    // The two counts add up to the cases run so far. Each test checks at its end that both are
    // above zero.
    int loaded = 0, refused = 0;

    // Only LoadError is caught here. Any other exception leaves Run uncounted and fails the test
    // that called it, so a reader must turn every kind of bad input into a LoadError.
    void Run(const std::string& shown, const std::function<void()>& load)
    {
        try
        {
            load();
            ++loaded;
        }
        catch (const LoadError& error)
        {
            ++refused;
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(shown + ":")) << message.substr(0, 300);
            EXPECT_TRUE(fuzz::IsOneReadableLine(message)) << message.substr(0, 300);
            // The subtraction in the failure text cannot wrap around: it is evaluated only when
            // the check fails, that is with at least 600 characters.
            EXPECT_LT(message.size(), 600u)
                << message.substr(0, 300) << " ... " << message.substr(message.size() - 100);
        }
    }
};
} // namespace

class AssetFuzz : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from its own unmodified
    // copy of the assets.
    AssetFuzz() : root(FreshDirectory("tether-asset-fuzz"))
    {
        fs::copy(fs::path(TETHER_ASSETS_DIR) / Configuration::kFolder, root / Configuration::kFolder);
        fs::copy(fs::path(TETHER_ASSETS_DIR) / "templates", root / "templates");
        fs::copy(fs::path(TETHER_ASSETS_DIR) / "settings", root / "settings");
        for (const auto& entry : fs::directory_iterator(root / Configuration::kFolder))
            configs.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order. Sorting ties a case number to the same file
        // on every machine, which the fixed seed alone would not do.
        std::sort(configs.begin(), configs.end());
    }
    ~AssetFuzz() override { fs::remove_all(root); }

    fs::path root;
    std::vector<std::string> configs;
};

TEST_F(AssetFuzz, EveryMutatedConfigurationAssetLoadsOrFailsWithOneLine)
{
    World world;
    world.GetLog().SetQuiet(true);
    Resources::SetRoot(world, root);
    // The mutator carries its state from case to case, so adding or removing a configuration file
    // shifts what later cases receive.
    fuzz::Mutator mutator(0xa55e7f22);
    Outcomes outcomes;
    // The first failure ends the loop. One broken reader then gives one report with its case
    // number, not thousands.
    for (int i = 0; i < 2500 && !HasFailure(); ++i)
    {
        const std::string& name = configs[static_cast<std::size_t>(i) % configs.size()];
        const std::string relative = std::string(Configuration::kFolder) + "/" + name;
        // The text comes from the source assets, not from the copy under root, so mutations never
        // pile up.
        const std::string original = ReadFileBytes(fs::path(TETHER_ASSETS_DIR) / relative).value();
        WriteFileBytes(root / relative, mutator.Mutate(original));
        SCOPED_TRACE(::testing::Message()
                     << "case " << i << ", " << name << ", mutation kind " << mutator.kind());
        outcomes.Run(relative, [&] { Resources::LoadAsset(world, relative); });
        // With the file restored, at most one asset is damaged at a time, and a refusal can be
        // expected to name exactly that one.
        WriteFileBytes(root / relative, original);
    }
    // Both outcomes must occur. If nothing loaded, the root could be wrong; if nothing was
    // refused, the mutations would be too mild to test the error line.
    EXPECT_GT(outcomes.loaded, 0);
    EXPECT_GT(outcomes.refused, 0);
}

TEST_F(AssetFuzz, EveryMutatedTemplateLoadsOrFailsWithOneLine)
{
    // The cases take these names in turn, so a full run of 600 gives each template 200 mutations.
    const char* const templates[] = {"PlayerRig", "EmptyLevel", "Level01"};
    fuzz::Mutator mutator(0x7e3b1a7e);
    Outcomes outcomes;
    for (int i = 0; i < 600 && !HasFailure(); ++i)
    {
        const std::string name = templates[static_cast<std::size_t>(i) % std::size(templates)];
        const std::string relative = "templates/" + name + ".json";
        const std::string original = ReadFileBytes(fs::path(TETHER_ASSETS_DIR) / relative).value();
        WriteFileBytes(root / relative, mutator.Mutate(original));
        SCOPED_TRACE(::testing::Message()
                     << "case " << i << ", " << name << ", mutation kind " << mutator.kind());
        World world; // templates are cached per World: a fresh one reads the mutated file
        world.GetLog().SetQuiet(true);
        Resources::SetRoot(world, root);
        outcomes.Run(relative, [&] { Resources::LoadTemplate(world, name); });
        WriteFileBytes(root / relative, original);
    }
    EXPECT_GT(outcomes.loaded, 0);
    EXPECT_GT(outcomes.refused, 0);
}
