// Files parsed ahead on a helper thread: the templates a tree names (what the helper queues after a scene
// or template), a taken file equal to a fresh read (or failing with the same message), each file taken
// once, and a scene loaded after ReadSceneAhead built exactly as without it.
//
// Fixtures: tests/data/assets (scenes/placed.json places Piece and BigPiece, which places Piece again),
// and a scratch folder for files that fail.

#include "engine/assets/AssetReadAhead.h"

#include "AssetTestTypes.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <typeinfo>
#include <unistd.h>

using namespace tether;
using namespace tether::assettest;
using assets::AssetReadAhead;
using assets::Json;

namespace
{
namespace fs = std::filesystem;

struct NamedCase
{
    const char* name;
    const char* tree;
    std::vector<std::string> expected;
};

// The message ReadAssetJson or a take throws, "" when none is thrown.
template <class Read> std::string MessageOf(Read read)
{
    try
    {
        read();
    }
    catch (const LoadError& error)
    {
        return error.what();
    }
    return "";
}

// Every object of a tree, depth first, with its handle and its components' types: what a load made and in
// which order.
std::string Shape(const GameObject& object)
{
    const Handle handle = object.GetHandle();
    std::string shape =
        object.GetName() + "#" + std::to_string(handle.slot) + "." + std::to_string(handle.generation) + "(";
    for (const auto& component : object.Components())
        shape += std::string(typeid(*component).name()) + " ";
    for (int i = 0; i < object.ChildCount(); ++i)
        shape += Shape(object.Child(i));
    return shape + ")";
}
} // namespace

TEST(AssetReadAhead, TemplatesNamedInATreeArePlacementsAndSpawnersInOrderOnce)
{
    const NamedCase cases[] = {
        {"PlacedRootAndChildren",
         R"({"template": "A", "children": [{"name": "x", "children": [{"template": "B"}]}, {"template": "A"}]})",
         {"templates/A.json", "templates/B.json"}},
        {"SpawnerComponentAndOverride",
         R"({"name": "r", "components": [{"type": "TemplateSpawner", "Template": "UI"}],
             "children": [{"template": "P", "overrides": [{"component": "TemplateSpawner", "Template": "Q"}]}]})",
         {"templates/UI.json", "templates/P.json", "templates/Q.json"}},
        {"OtherComponentsAndOverridesOfObjects",
         R"({"name": "r", "components": [{"type": "Kitchen", "Template": "No"}],
             "children": [{"template": "P", "overrides": [{"path": "x", "Template": "No"}]}]})",
         {"templates/P.json"}},
        {"MalformedPartsNameNothing",
         R"({"template": 3, "components": {"type": "TemplateSpawner"}, "children": [[], {"template": ""},
             {"name": "s", "components": [{"type": "TemplateSpawner", "Template": null}, 5]}]})",
         {}},
        {"NotAnObject", R"([{"template": "A"}])", {}},
    };
    for (const NamedCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(assets::TemplatesNamedIn(Json::parse(row.tree)), row.expected);
    }
}

TEST(AssetReadAhead, TakenFilesAreFreshReadsAndTheTemplatesTheyNameAreQueued)
{
    const fs::path root = TestAssetsRoot();
    AssetReadAhead readAhead(root, {"scenes/placed.json", "settings/Layers.json"});
    // placed.json places Piece and BigPiece; BigPiece places Piece again (queued once).
    for (const char* relative :
         {"scenes/placed.json", "settings/Layers.json", "templates/Piece.json", "templates/BigPiece.json"})
    {
        SCOPED_TRACE(relative);
        const std::optional<assets::AssetJson> taken = readAhead.Take(relative);
        ASSERT_TRUE(taken.has_value());
        const assets::AssetJson fresh = assets::ReadAssetJson(root, relative);
        EXPECT_EQ(taken->shown, fresh.shown);
        EXPECT_EQ(taken->json.dump(), fresh.json.dump());
        EXPECT_FALSE(readAhead.Take(relative).has_value()); // once
    }
    EXPECT_FALSE(readAhead.Take("templates/Rig.json").has_value()); // named by nothing it read
}

TEST(AssetReadAhead, AFileThatFailsFailsWhenTakenWithTheMessageOfAFreshRead)
{
    const fs::path root = fs::temp_directory_path() / ("tether-readahead-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    std::ofstream(root / "scenes/s.json") << R"({"name": "s", "children": [{"template": "Gone"},
                                                {"template": "Bad"}]})";
    std::ofstream(root / "templates/Bad.json") << R"({"name": "b", "children": [})";

    AssetReadAhead readAhead(root, {"scenes/s.json", "scenes/missing.json"});
    // Taken first, as a load takes it: the templates it names are queued by the time it is taken.
    EXPECT_TRUE(readAhead.Take("scenes/s.json").has_value());
    for (const char* relative : {"scenes/missing.json", "templates/Gone.json", "templates/Bad.json"})
    {
        SCOPED_TRACE(relative);
        const std::string fresh = MessageOf([&] { assets::ReadAssetJson(root, relative); });
        ASSERT_FALSE(fresh.empty());
        EXPECT_EQ(MessageOf([&] { (void)readAhead.Take(relative); }), fresh);
    }
    fs::remove_all(root);
}

using ReadSceneAhead = AssetsTest;

TEST_F(ReadSceneAhead, TheSceneIsBuiltAsWithoutIt)
{
    GameObject& plain = Resources::LoadScene(world, "placed");
    World other(7);
    Resources::SetRoot(other, TestAssetsRoot());
    Resources::ReadSceneAhead(other, "placed");
    GameObject& ahead = Resources::LoadScene(other, "placed");
    EXPECT_EQ(Shape(ahead), Shape(plain));
    // Templates the scene placed were read into the World as before: placing Piece again copies it.
    EXPECT_EQ(Shape(other.Instantiate(Resources::LoadTemplate(other, "Piece"))),
              Shape(world.Instantiate(Resources::LoadTemplate(world, "Piece"))));
}

TEST_F(ReadSceneAhead, ANewRootDropsWhatWasReadAhead)
{
    // A file read ahead from the old root would be taken from the wrong folder.
    Resources::ReadSceneAhead(world, "placed");
    Resources::SetRoot(world, TETHER_ASSETS_DIR);
    EXPECT_EQ(MessageOf([&] { Resources::LoadScene(world, "placed"); }),
              "scenes/placed.json: file not found");
}
