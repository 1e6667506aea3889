// Text layout with the shipped fonts (no GL): alignment inside the box, wrapping, UTF-8.

#include "engine/assets/Resources.h"
#include "engine/render/gl/GlFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace tether
{
namespace
{
// Starts inverted, min at 1e9 and max at -1e9, so the first quad folded in sets both corners. With
// no quads it stays inverted.
struct Bounds
{
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

// Folds the quads into one enclosing rectangle. It encloses the quads, padding included, not the
// visible ink, which is why the alignment test compares with a tolerance.
Bounds Of(const std::vector<FontAtlas::GlyphQuad>& quads)
{
    Bounds b;
    for (const auto& q : quads)
    {
        b.min = glm::min(b.min, q.Min);
        b.max = glm::max(b.max, q.Max);
    }
    return b;
}

class FontAtlasTest : public ::testing::Test
{
protected:
    FontAtlas font;
    // Runs before each test on a new fixture, so every test starts with an atlas that holds no
    // glyphs from another. A failed assertion here keeps the test body from running without fonts.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(font.Load(Resources::DefaultRoot() / "fonts", error)) << error;
    }
};

TEST_F(FontAtlasTest, AlignsTextInsideItsBox)
{
    // Spans x 100 to 500 and y 200 to 300, with its centre at (300, 250). Y grows upwards: the top
    // edge is Position.y + Size.y.
    const Rect2D box{{100.0f, 200.0f}, {400.0f, 100.0f}};
    struct Case
    {
        TextAlign align;
        TextVerticalAlign vertical;
    };
    // Each horizontal alignment is paired with one vertical alignment, so three cases cover all
    // six values.
    for (const Case c :
         {Case{TextAlign::Left, TextVerticalAlign::Top}, Case{TextAlign::Center, TextVerticalAlign::Middle},
          Case{TextAlign::Right, TextVerticalAlign::Bottom}})
    {
        SCOPED_TRACE(EnumName(c.align) + "/" + EnumName(c.vertical));
        TextStyle style;
        style.Size = 40.0f;
        style.Align = c.align;
        style.VerticalAlign = c.vertical;
        std::vector<FontAtlas::GlyphQuad> quads;
        font.Layout("Hello", box, style, quads);
        ASSERT_EQ(quads.size(), 5u);
        const Bounds b = Of(quads);
        // Glyph quads carry the distance field's padding (8 texels at 48 = 6.7 px at size 40).
        const float pad = 8.0f * 40.0f / 48.0f + 4.0f;
        // pad comes to 6.67 + 4 = 10.67, so the leftmost quad edge may lie between 89.33 and
        // 110.67.
        if (c.align == TextAlign::Left)
        {
            EXPECT_NEAR(b.min.x, box.Position.x, pad);
        }
        if (c.align == TextAlign::Center)
        {
            EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, box.Center().x, pad);
        }
        if (c.align == TextAlign::Right)
        {
            EXPECT_NEAR(b.max.x, box.Position.x + box.Size.x, pad);
        }
        if (c.vertical == TextVerticalAlign::Top)
        {
            EXPECT_NEAR(b.max.y, box.Position.y + box.Size.y, pad + 8.0f); // the capitals reach the top
        }
        if (c.vertical == TextVerticalAlign::Middle)
        {
            EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, box.Center().y, pad);
        }
        if (c.vertical == TextVerticalAlign::Bottom)
        {
            EXPECT_NEAR(b.min.y, box.Position.y, pad + 10.0f); // the baseline sits above the descent
        }
    }
}

TEST_F(FontAtlasTest, WrapsAtSpacesToFitTheWidthAndBreaksAtNewlines)
{
    TextStyle style;
    style.Size = 30.0f;
    // The unwrapped size is the yardstick: the wrap width and the expected heights below are
    // multiples of it, so no font metrics are written into the test.
    const glm::vec2 oneLine = font.Measure("tap to stick", style, 0.0f);
    style.Wrap = true;
    const glm::vec2 wrapped = font.Measure("tap to stick", style, oneLine.x * 0.6f);
    EXPECT_LE(wrapped.x, oneLine.x * 0.6f);
    // Height is the line count times one line's height, with nothing extra between lines. At 0.6
    // of the full width the text needs exactly two lines.
    EXPECT_FLOAT_EQ(wrapped.y, oneLine.y * 2.0f);
    style.Wrap = false;
    EXPECT_FLOAT_EQ(font.Measure("tap\nto\nstick", style, 0.0f).y, oneLine.y * 3.0f);
    EXPECT_FLOAT_EQ(font.Measure("tap to stick", style, oneLine.x * 0.6f).y, oneLine.y)
        << "no wrap unless asked";
}

TEST(Utf8, DecodesMultiByteAndReplacesMalformedBytes)
{
    // One character each of one, two, three and four bytes. For example C5 82 gives (5 << 6) | 2 =
    // 0x142.
    EXPECT_EQ(DecodeUtf8("a\xC5\x82\xE2\x82\xAC\xF0\x9F\x99\x82"),
              (std::vector<std::uint32_t>{'a', 0x142, 0x20AC, 0x1F642}));
    EXPECT_EQ(DecodeUtf8("\xC5"), (std::vector<std::uint32_t>{0xFFFD}));
    // A cut-off sequence yields one replacement per byte, so E2 82 gives two, and decoding resumes
    // at the valid x after FF.
    EXPECT_EQ(DecodeUtf8("\xFFx\xE2\x82"), (std::vector<std::uint32_t>{0xFFFD, 'x', 0xFFFD, 0xFFFD}));
}
TEST_F(FontAtlasTest, MarksOnlyTheRowsOfNewlyBakedGlyphsDirty)
{
    const Rect2D box{{0.0f, 0.0f}, {400.0f, 100.0f}};
    TextStyle style;
    style.Size = 40.0f;
    std::vector<FontAtlas::GlyphQuad> quads;
    EXPECT_EQ(font.DirtyRows(), std::make_pair(0, FontAtlas::kAtlasSize)) << "nothing uploaded yet";
    font.Layout("ab", box, style, quads);
    // A new atlas counts as wholly dirty, so this must come before the checks below can tell new
    // glyphs from old ones.
    font.ClearDirty();
    EXPECT_FALSE(font.Dirty());
    font.Layout("ab", box, style, quads);
    EXPECT_FALSE(font.Dirty()) << "glyphs already in the atlas";

    // Emptied so that quads[0] below can only be the Q.
    quads.clear();
    font.Layout("Q", box, style, quads);
    ASSERT_TRUE(font.Dirty());
    ASSERT_EQ(quads.size(), 1u);
    const auto [first, end] = font.DirtyRows();
    const float size = static_cast<float>(FontAtlas::kAtlasSize);
    // UVs run from 0 to 1, so multiplying by the atlas size gives texel rows. The dirty range must
    // enclose the glyph's rows, and its end is exclusive.
    EXPECT_LE(static_cast<float>(first), quads[0].UvMin.y * size);
    EXPECT_GE(static_cast<float>(end), quads[0].UvMax.y * size);
    EXPECT_LT(end - first, FontAtlas::kAtlasSize / 8) << "a shelf's rows, not the whole atlas";
}
TEST_F(FontAtlasTest, GlyphsBakedAheadLandInTheAtlasAsThoseBakedOnTheSpot)
{
    // Text in both weights, some of it baked ahead (and waited for), some not in the list at all.
    std::vector<std::pair<FontWeight, std::uint32_t>> ahead;
    for (const char c : std::string("Levl cmpt!AQ"))
        ahead.emplace_back(FontWeight::Bold, static_cast<std::uint32_t>(c));
    ahead.emplace_back(FontWeight::Regular, 'x');
    FontAtlas early;
    std::string error;
    ASSERT_TRUE(early.Load(Resources::DefaultRoot() / "fonts", error)) << error;
    early.BakeAhead(ahead);
    // BakeAhead returns before its glyphs are done. The count must reach all 13 entries, the space
    // included, before layout starts.
    while (early.BakedAhead() < ahead.size())
        std::this_thread::yield();

    const Rect2D box{{0.0f, 0.0f}, {500.0f, 200.0f}};
    TextStyle bold;
    bold.Weight = FontWeight::Bold;
    const TextStyle regular;
    std::vector<FontAtlas::GlyphQuad> onTheSpot, fromAhead;
    // In bold, 2, o and the multiplication sign are not in the list, so baked-ahead and
    // on-the-spot glyphs mix within one line. Places in the atlas must follow the order of layout,
    // not of the list.
    for (const auto& [text, style] : {std::pair<const char*, const TextStyle*>{"Level 2\ncomplete!", &bold},
                                      {"x \u2605 Aq", &regular},
                                      {"QA \u00D7 2", &bold}})
    {
        font.Layout(text, box, *style, onTheSpot);
        early.Layout(text, box, *style, fromAhead);
    }
    ASSERT_EQ(fromAhead.size(), onTheSpot.size());
    for (std::size_t i = 0; i < onTheSpot.size(); ++i)
    {
        EXPECT_EQ(fromAhead[i].Min, onTheSpot[i].Min) << i;
        EXPECT_EQ(fromAhead[i].UvMin, onTheSpot[i].UvMin) << i;
        EXPECT_EQ(fromAhead[i].UvMax, onTheSpot[i].UvMax) << i;
    }
    EXPECT_TRUE(early.Pixels() == font.Pixels()) << "the same bytes in the same places";
    EXPECT_EQ(early.DirtyRows(), font.DirtyRows());
}

TEST_F(FontAtlasTest, AnAtlasGoesWhileItsHelperIsStillBaking)
{
    // Destroyed at once: the helper stops between glyphs and is joined; nothing it wrote outlives it.
    std::vector<std::pair<FontWeight, std::uint32_t>> many;
    // 559 code points, enough to keep the helper busy while the three letters below are laid out.
    for (std::uint32_t c = 0x21; c < 0x250; ++c)
        many.emplace_back(FontWeight::Regular, c);
    font.BakeAhead(many);
    std::vector<FontAtlas::GlyphQuad> quads;
    font.Layout("Abc", Rect2D{{0.0f, 0.0f}, {300.0f, 100.0f}}, TextStyle{}, quads);
    EXPECT_EQ(quads.size(), 3u);
    EXPECT_LT(font.BakedAhead(), many.size()) << "still baking: the destructor has to stop it";
}
} // namespace
} // namespace tether
