// Quoting file content in one-line messages, and the nesting guard run before JSON is parsed.

#include "engine/core/MessageText.h"

#include "engine/core/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace tether;

TEST(MessageText, EscapesControlAndStrayBytesKeepsUtf8AndCutsLongQuotes)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"Plain", "frame 12", "\"frame 12\""},
        {"LineBreaksAndTab", "a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"EscapeAndNul", std::string("\x1b[2J\0x", 6), "\"\\x1b[2J\\x00x\""},
        {"QuoteAndBackslash", "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {"ValidUtf8", "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xf0\x9f\x8e\x88",
         "\"za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xf0\x9f\x8e\x88\""},
        {"StrayAndOverlongBytes", "\xff\xc0\xaf\xed\xa0\x80", "\"\\xff\\xc0\\xaf\\xed\\xa0\\x80\""},
        {"TruncatedSequence", "ok\xe2\x82", "\"ok\\xe2\\x82\""},
        {"Long", std::string(100, 'x'), "\"" + std::string(kLongestQuote, 'x') + "...\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteForMessage(c.text), c.quoted);
    }
    // A multi-byte character is never split by the cut.
    std::string euros;
    for (int i = 0; i < 30; ++i)
        euros += "\xe2\x82\xac";
    EXPECT_EQ(EscapeForMessage(euros, 10), "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac...");
    EXPECT_EQ(EscapeForMessage("a\"b"), "a\"b"); // quotes are escaped only inside quotes
}

TEST(JsonNesting, FindsTheFirstBracketBeyondTheLimitOutsideStrings)
{
    EXPECT_EQ(FindJsonNestingBeyond(R"({"a":[1,{"b":[]}]})", 4), std::nullopt);
    EXPECT_EQ(FindJsonNestingBeyond(R"({"a":[1,{"b":[]}]})", 3), 13u);
    // Brackets inside strings, escaped quotes included, do not count.
    EXPECT_EQ(FindJsonNestingBeyond(R"(["[[[[", "\"[[[[", [1]])", 2), std::nullopt);
    // Closing brackets bring the depth back down: many shallow arrays are fine.
    std::string flat;
    for (int i = 0; i < 10000; ++i)
        flat += "[[]]";
    EXPECT_EQ(FindJsonNestingBeyond(flat, 2), std::nullopt);
    const std::string deep(300000, '[');
    EXPECT_EQ(FindJsonNestingBeyond(deep), static_cast<std::size_t>(kMaxJsonNesting));
}
