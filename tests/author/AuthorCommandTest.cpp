// tether-author: a round trip of every authored file gives it back byte for byte; operations change only
// what they touch (the rest of the text stays as written) and the result loads; refusals leave the file
// byte-identical with one line and status 1.

#include "app/author/AuthorCommand.h"

#include "app/author/JsonTextEdit.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/ObjectTrees.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/path/BezierPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tether;
namespace fs = std::filesystem;

namespace
{
std::string ReadText(const fs::path& path)
{
    // Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons rely
    // on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read.
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch assets folder holding a copy of one fixture under templates/.
class AuthorTest : public ::testing::Test
{
protected:
    // dir serves as the assets root. file is the fixture in use, and before holds its text as
    // installed, which the tests compare with after a command has run.
    fs::path dir;
    fs::path file;
    std::string before;

    void SetUp() override
    {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("tether-author-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run with the same process id may have left, such as a backup
        // file that would upset the checks for its absence.
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        Use("CopyFixture.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Copies an authored fixture into the scratch folder and makes it the current one, so the
    // commands never edit the file in the test data.
    void Use(const std::string& fixture)
    {
        file = dir / "templates" / fixture;
        fs::copy_file(fs::path(TETHER_TEST_DATA_DIR) / "authoring" / "templates" / fixture, file,
                      fs::copy_options::overwrite_existing);
        before = ReadText(file);
    }
    // Like Use, but with text given by the test. It moves file and before together, so later
    // checks refer to the new fixture and not to the one from SetUp.
    void WriteFixture(const std::string& name, const std::string& text)
    {
        file = dir / "templates" / name;
        WriteText(file, text);
        before = text;
    }

    struct Result
    {
        int status;
        std::string out, err;
    };
    // Runs the command in this process with both streams captured. args starts with the file path;
    // there is no program name in front.
    Result Author(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        const int status = author::RunAuthorCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    // The file loaded as the game would.
    GameObject& Load(World& world)
    {
        // The root has to be set before loading, so that templates placed in the fixture are
        // looked up in the scratch folder.
        world.GetLog().SetQuiet(true);
        Resources::SetRoot(world, dir);
        return assets::LoadObjectTree(world, file.string(), false);
    }
};
} // namespace

// Loads each file into a world, writes the objects back as JSON and then fits that JSON into the
// original text. With no operation in between, both steps must change nothing.
TEST(AuthorRoundTrip, EveryAuthoredFileIsWrittenBackByteForByte)
{
    const fs::path assets(TETHER_ASSETS_DIR);
    std::vector<fs::path> files{assets / "scenes" / "main.json"};
    // Listing the folder brings new templates under the test without naming them here.
    for (const auto& entry : fs::directory_iterator(assets / "templates"))
        files.push_back(entry.path());
    files.push_back(fs::path(TETHER_TEST_DATA_DIR) / "authoring" / "templates" / "CopyFixture.json");
    for (const fs::path& path : files)
    {
        SCOPED_TRACE(path.string());
        World world{1};
        world.GetLog().SetQuiet(true);
        // Two steps up from the file is the assets root: assets/scenes/main.json gives assets, and
        // so does a file in assets/templates.
        Resources::SetRoot(world, path.parent_path().parent_path());
        const GameObject& root = assets::LoadObjectTree(world, path.string(), false);
        const std::string text = ReadText(path);
        const assets::Json original = assets::ParseJson(text, path.string());
        // The snapshot is taken from the freshly loaded tree and handed to the writer along with
        // the original JSON.
        const assets::PlacementSnapshot placements = assets::SnapshotPlacements(root, original);
        const assets::Json written = assets::WriteObjectTree(root, &original, &placements);
        // Equal JSON does not prove equal text, since parsing drops spacing and line breaks. The
        // next check covers the layout.
        EXPECT_EQ(written, original);
        EXPECT_EQ(author::RewriteJsonText(text, original, written), text);
    }
}

TEST_F(AuthorTest, CopyComponentsChangesOnlyTheTargetsAndTheResultLoads)
{
    const Result result = Author({file.string(), ".", "CopyComponentsByGOName.CopyComponents"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Copy done!"), std::string::npos);
    // A successful change leaves the previous text beside the file with .bak appended.
    EXPECT_EQ(ReadText(file.string() + ".bak"), before);
    const std::string after = ReadText(file);
    // Everything before the target hierarchy is the original text.
    const std::size_t skin = before.find("\"name\": \"Skin\"");
    EXPECT_EQ(after.substr(0, skin), before.substr(0, skin));

    World world{1};
    GameObject& root = Load(world);
    const GameObject& chest = root.GetTransform().Find("Skin/Chest")->GetGameObject();
    ASSERT_NE(chest.GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(chest.GetComponent<BoxCollider>()->Size, glm::vec3(0.6f, 0.8f, 0.3f));
    EXPECT_TRUE(chest.GetComponent<Rigidbody>()->IsKinematic);
    EXPECT_EQ(chest.GetTag(), "Player");
    const GameObject& arm = root.GetTransform().Find("Skin/Arm")->GetGameObject();
    const HingeJoint* hinge = arm.GetComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    // Comparing pointers shows that the copied joint refers to the Chest under Skin, and not to a
    // body elsewhere in the tree.
    EXPECT_EQ(hinge->ConnectedBody.Get(), chest.GetComponent<Rigidbody>());
    EXPECT_EQ(hinge->Limits.Max, 75.5f);
    EXPECT_EQ(root.GetTransform().Find("Skin/Tail")->GetGameObject().Components().size(), 1u); // inactive
}

TEST_F(AuthorTest, DestroyCollidersCutsThemOutOfTheText)
{
    const Result result = Author({file.string(), ".", "ComponentDestroyerScript.DestroyColliders"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = ReadText(file);
    EXPECT_EQ(after.find("BoxCollider"), std::string::npos);
    EXPECT_EQ(after.find("CapsuleCollider"), std::string::npos);
    // The neighbouring component must survive in its original one-line form, so the cut may not
    // reformat the rest of the list.
    EXPECT_NE(after.find("{\"type\": \"Rigidbody\", \"IsKinematic\": true}"), std::string::npos);
    World world{1};
    const GameObject& root = Load(world);
    // Asking for the base type, inactive objects included, catches a collider of any kind that the
    // two text searches would miss.
    EXPECT_EQ(root.GetComponentsInChildren<Collider>(true).size(), 0u);
}

TEST_F(AuthorTest, PlacedTemplatesStayPlacedAndAChangeInsideOneIsRefused)
{
    // Post brings a collider of its own and Sign has none. That difference decides which of the
    // two operations below is accepted.
    WriteText(dir / "templates" / "Post.json",
              R"({"name": "Post", "components": [{"type": "BoxCollider", "Size": [1, 2, 1]}]})");
    WriteText(dir / "templates" / "Sign.json", R"({"name": "Sign", "scale": [2, 1, 1]})");
    // The operation removes the outer file's own collider; the placed Sign has none, so it stays placed.
    WriteFixture("Yard.json", R"({
  "name": "Yard",
  "components": [{"type": "ComponentDestroyerScript", "myObject": ""}],
  "children": [
    {"template": "Sign", "position": [1, 0, 0]},
    {"name": "Fence", "components": [{"type": "BoxCollider", "Size": [4, 1, 1]}]}
  ]
}
)");
    Result result = Author({file.string(), ".", "ComponentDestroyerScript.DestroyColliders"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = ReadText(file);
    // The placement must come back as the same reference with its position, not expanded into the
    // objects that Sign.json describes.
    EXPECT_NE(after.find(R"({"template": "Sign", "position": [1, 0, 0]})"), std::string::npos) << after;
    EXPECT_EQ(after.find("BoxCollider"), std::string::npos) << after;

    // Here the collider to remove was made by the placed Post: the change belongs in Post.json.
    WriteFixture("Gate.json", R"({
  "name": "Gate",
  "components": [{"type": "ComponentDestroyerScript", "myObject": ""}],
  "children": [{"template": "Post", "name": "LeftPost"}]
}
)");
    result = Author({file.string(), ".", "ComponentDestroyerScript.DestroyColliders"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("inside the placed template \"Post\""), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(file), before);
    // file now names Gate.json, so the backup left by the successful Yard run does not affect this
    // check.
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));
}

TEST_F(AuthorTest, CreatePathCreatorAddsThePathChildInTheFilesLayout)
{
    // The one-space indent and the mix of spread-out and one-line arrays are deliberate: the
    // inserted child has to follow this layout.
    WriteFixture("PathFixture.json", R"({
 "name": "Segment",
 "components": [
  {
   "type": "PathCreatorHelper",
   "Spline": "Spline",
   "IsReversed": true
  }
 ],
 "children": [
  {
   "name": "Spline",
   "position": [
    0,
    2,
    0
   ],
   "components": [
    {
     "type": "Spline",
     "ControlPoints": [
      [0, 0, 0],
      [1, 1, 0],
      [2, 0, 0]
     ]
    }
   ]
  }
 ]
}
)");
    const Result result = Author({file.string(), ".", "PathCreatorHelper.CreatePathCreator"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = ReadText(file);
    const std::size_t added = after.find("\"name\": \"PathCreator\"");
    ASSERT_NE(added, std::string::npos);
    // Both searches end at the closing brace of the Spline child, the last line indented by
    // exactly two spaces before the new object. Everything up to there must be the original text.
    EXPECT_EQ(after.substr(0, after.rfind("\n  }", added)), before.substr(0, before.rfind("\n  }")));
    EXPECT_EQ(after.substr(added - 4, 4), "\n   "); // one member a line, the file's one-space indent
    World world{1};
    const GameObject& root = Load(world);
    const BezierPath* path = root.GetComponentInChildren<BezierPath>(true);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GlobalNormalsAngle, 90.0f);
    // Reversed; the fresh path's fourth point stays where a new path has it.
    EXPECT_EQ(path->Points, (std::vector<glm::vec3>{{2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}));

    // Run again: the old path goes and an identical one comes, so the file is left exactly as it is.
    fs::remove(file.string() + ".bak");
    const Result again = Author({file.string(), ".", "PathCreatorHelper.CreatePathCreator"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("unchanged"), std::string::npos);
    EXPECT_EQ(ReadText(file), after);
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));
}

// Each case goes wrong at a different stage: the argument count, the form of the operation name,
// the object, its component, or the operation on that component. All must end in the same kind of
// refusal.
TEST_F(AuthorTest, RefusalsLeaveTheFileByteIdentical)
{
    struct Case
    {
        const char* name;
        // The empty first entry is a slot for the fixture's path, filled in by the loop.
        std::vector<std::string> args;
        // A fragment the error line must contain, so that a refusal for some other reason does not
        // pass.
        const char* says;
    };
    const Case cases[] = {
        {"no such object",
         {"", "Nobody", "CopyComponentsByGOName.CopyComponents"},
         "no object at \"Nobody\""},
        {"no such component",
         {"", "Skin", "CopyComponentsByGOName.CopyComponents"},
         "no CopyComponentsByGOName"},
        {"no such operation", {"", ".", "CopyComponentsByGOName.Paste"}, "has no operation Paste"},
        {"not Component.Operation", {"", ".", "CopyComponents"}, "expected Component.Operation"},
        {"too few arguments", {""}, "usage: tether-author"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args[0] = file.string();
        const Result result = Author(args);
        EXPECT_EQ(result.status, 1);
        // rfind with position 0 can match at the start alone, which makes this a prefix test.
        EXPECT_EQ(result.err.rfind("tether-author: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Counting newlines holds the message to a single, terminated line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_EQ(ReadText(file), before);
        EXPECT_FALSE(fs::exists(file.string() + ".bak"));
    }
}

TEST_F(AuthorTest, AFileThatDoesNotLoadOrAnOperationThatFailsIsRefused)
{
    // A hinge whose connected body has no namesake in the target: the copier logs the error.
    std::string broken = before;
    // The search includes the tag to select that particular Chest entry, but the replaced length
    // stops after the name, so the tag and everything behind it stay in place.
    broken.replace(broken.find("{\"name\": \"Chest\", \"tag\""), std::string("{\"name\": \"Chest\"").size(),
                   "{\"name\": \"Torso\"");
    WriteFixture("Broken.json", broken);
    Result result = Author({file.string(), ".", "CopyComponentsByGOName.CopyComponents"});
    // An error that the operation merely logs must still give status 1 and keep the partly changed
    // tree from being written.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("FindByName: Rigidbody Chest not found"), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(file), before);

    // Here the failure comes earlier: the component type is unknown, so the tree does not load and
    // the operation has nothing to run on. The message has to name the file.
    WriteFixture("Bad.json", "{\"name\": \"Bad\", \"components\": [{\"type\": \"NoSuchType\"}]}");
    result = Author({file.string(), ".", "CopyComponentsByGOName.CopyComponents"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Bad.json"), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(file), before);
    EXPECT_FALSE(fs::exists(file.string() + ".bak"));
}

// Covers the path through the real program: shell arguments in, exit status out.
TEST_F(AuthorTest, TheExecutableRunsTheSameCommand)
{
    const std::string command = std::string("\"") + TETHER_AUTHOR_EXE + "\" \"" + file.string() +
                                "\" . CopyComponentsByGOName.CopyComponents >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // The output is discarded, so the changed file is the evidence that the operation really ran.
    EXPECT_NE(ReadText(file), before);
    const std::string refused = std::string("\"") + TETHER_AUTHOR_EXE + "\" \"" + file.string() +
                                "\" Nowhere CopyComponentsByGOName.CopyComponents >/dev/null 2>&1";
    // The raw value from std::system is an encoded wait status, so it is compared with zero and
    // not with 1.
    EXPECT_NE(std::system(refused.c_str()), 0);
}
