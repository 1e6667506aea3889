// Parsing authored JSON: the values, and their kinds (an integer stays an integer, a large one becomes a
// double), are the JSON library's own for every asset file we ship and for the corners of the grammar;
// text the library refuses is refused with its message.

#include "engine/assets/JsonReading.h"
#include "engine/assets/LoadError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tether;
using assets::Json;

namespace
{
namespace fs = std::filesystem;

// The text as the library reads it, written out: dump() tells 1 from 1.0 and keeps the member order.
std::string LibraryDump(const std::string& text)
{
    return Json::parse(text).dump();
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(JsonParsing, EveryShippedAndFixtureAssetReadsAsTheLibraryReadsIt)
{
    int files = 0;
    for (const fs::path& root : {fs::path(TETHER_ASSETS_DIR), fs::path(TETHER_TEST_DATA_DIR) / "assets"})
        for (const auto& entry : fs::recursive_directory_iterator(root))
        {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                continue;
            const std::string text = ReadAll(entry.path());
            std::string expected;
            try
            {
                expected = LibraryDump(text);
            }
            catch (const Json::exception&)
            {
                continue; // a deliberately malformed fixture: the table below covers refusals
            }
            SCOPED_TRACE(entry.path().string());
            try
            {
                EXPECT_EQ(assets::ParseJson(text, "file.json").dump(), expected);
            }
            catch (const LoadError& error)
            {
                // A fixture with a key given twice: the library keeps one, we refuse it.
                EXPECT_NE(std::string(error.what()).find("duplicate key"), std::string::npos) << error.what();
            }
            ++files;
        }
    EXPECT_GT(files, 50);
}

TEST(JsonParsing, CornersOfTheGrammarReadAsTheLibraryReadsThem)
{
    const char* const texts[] = {
        R"({"int": 1, "negative": -2, "zero": -0, "float": 3.5, "exp": 1e3, "EXP": -2.5E-3, "plus": 1e+2})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "plain"])",
        "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"]", // UTF-8 of 2, 3 and 4 bytes, and DEL
        " \t\r\n{ \"a\" : [ true , false , null , [ ] , { } ] } \n",
        "\xef\xbb\xbf{\"bom\": 1}", // a byte order mark
        "7",
        R"("top")",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(assets::ParseJson(text, "file.json").dump(), LibraryDump(text));
    }
}

TEST(JsonParsing, TextTheLibraryRefusesIsRefusedWithItsMessage)
{
    const char* const texts[] = {
        "",
        "01",
        "1.",
        "-",
        "1e",
        "+1",
        ".5",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a: 1}",
        "tru",
        "nul",
        "1 2",
        "[1] x",
        "1e999",
        "\"\x01\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"",
        "\"open",
        "\"\\x\"",
        "[\"\\ud800\"]",
        "NaN",
        "[1, 2",
        "{\"a\": 1",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        std::string library;
        try
        {
            const Json taken = Json::parse(text);
            ADD_FAILURE() << "the library takes it: " << taken.dump();
        }
        catch (const Json::exception& error)
        {
            library = error.what();
        }
        try
        {
            assets::ParseJson(text, "file.json");
            ADD_FAILURE() << "expected a LoadError";
        }
        catch (const LoadError& error)
        {
            const std::string what = error.what();
            EXPECT_EQ(what.find("file.json: malformed JSON "), 0u) << what;
            // The library's words after its "[json.exception...] " tag.
            const std::string words = library.substr(library.find("] ") + 2);
            const std::string tail =
                words.substr(words.find("at line") == std::string::npos ? 0 : words.find("at line"));
            EXPECT_NE(what.find(tail.substr(0, 30)), std::string::npos) << what << "\nlibrary: " << library;
        }
    }
}
