// Authored files that would crash, flood or stall a reader: deep nesting, a huge file, keys or values full
// of control characters, and paths that are no regular file. Each is one readable line naming the file (and
// the JSON pointer where it has one).

#include "AssetTestTypes.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace tether;
using namespace tether::assettest;

namespace
{
namespace fs = std::filesystem;

class HostileAssets : public AssetsTest
{
protected:
    void SetUp() override
    {
        AssetsTest::SetUp();
        root = fs::temp_directory_path() / ("tether-hostile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        Resources::SetRoot(world, root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& relative, const std::string& text)
    {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    // The message of the LoadError that loading the data asset throws ("" when none is thrown).
    std::string LoadMessage(const std::string& relative)
    {
        try
        {
            Resources::LoadAsset(world, relative);
        }
        catch (const LoadError& error)
        {
            return error.what();
        }
        return "";
    }

    fs::path root;
};
} // namespace

TEST_F(HostileAssets, NestingBeyondTheLimitIsRefusedWithItsPointer)
{
    Write("data/deep.json", std::string(300000, '[') + std::string(300000, ']'));
    const std::string deep = LoadMessage("data/deep.json");
    EXPECT_EQ(deep.find("data/deep.json: /0/0/0/0"), 0u) << deep.substr(0, 200);
    EXPECT_NE(deep.find(": nested too deep"), std::string::npos) << deep.substr(0, 400);
    EXPECT_LT(deep.size(), 400u);

    // Inside an object: the pointer names its keys.
    Write("data/field.json",
          R"({"class": "AudioSettings", "Volume": )" + std::string(2000, '[') + std::string(2000, ']') + "}");
    const std::string field = LoadMessage("data/field.json");
    EXPECT_EQ(field.find("data/field.json: /Volume/0/0"), 0u) << field.substr(0, 200);
    EXPECT_NE(field.find("nested too deep"), std::string::npos);

    // Within the limit the reader goes on to the field's own check.
    Write("data/shallow.json", R"({"class": "AudioSettings", "Volume": [[[1]]]})");
    EXPECT_EQ(LoadMessage("data/shallow.json"),
              "data/shallow.json: /Volume: expected a number, got an array of 1");
}

TEST_F(HostileAssets, FileLargerThanTheCapIsAClearError)
{
    Write("data/huge.json", R"({"class": "AudioSettings"})");
    fs::resize_file(root / "data/huge.json", assets::kMaxAssetBytes + 1); // sparse: nothing is written
    EXPECT_EQ(LoadMessage("data/huge.json"),
              "data/huge.json: the file has 67108865 bytes, more than an asset may have (64 MB)");
}

TEST_F(HostileAssets, QuotedKeysAndParseErrorsStayOneReadableLine)
{
    Write("data/key.json",
          "{\"class\": \"AudioSettings\", \"Vol\\u001b[2Jume\\n\\u0007" + std::string(200, 'x') + "\": 1}");
    const std::string key = LoadMessage("data/key.json");
    EXPECT_EQ(key.find("data/key.json: /Vol\\x1b[2Jume\\n\\x07xxx"), 0u) << key;
    EXPECT_NE(key.find("unknown field \"Vol\\x1b[2Jume\\n\\x07xxx"), std::string::npos) << key;
    EXPECT_LT(key.size(), 400u);

    Write("data/junk.json", "{\"class\": \x01\xff\xfe\r\n}");
    const std::string junk = LoadMessage("data/junk.json");
    EXPECT_EQ(junk.find("data/junk.json: malformed JSON at line 1"), 0u) << junk;
    for (const char c : junk)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
            << "byte " << int(static_cast<unsigned char>(c)) << " in: " << junk;
}

TEST_F(HostileAssets, ScenePathThatIsNoRegularFileIsNotFoundWithoutWaiting)
{
    // A FIFO would block a reader that opens it for reading until someone writes to it.
    struct Case
    {
        const char* name;
        void (*make)(const fs::path& path);
    };
    const Case cases[] = {
        {"Folder", [](const fs::path& p) { fs::create_directories(p); }},
        {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"DanglingLink", [](const fs::path& p) { fs::create_symlink("/nonexistent/tether-scene", p); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string relative = std::string("data/") + c.name + ".json";
        c.make(root / relative);
        try
        {
            Resources::LoadScene(world, relative);
            ADD_FAILURE() << "expected a LoadError";
        }
        catch (const LoadError& error)
        {
            EXPECT_EQ(std::string(error.what()), relative + ": file not found");
        }
    }
}
