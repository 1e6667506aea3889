#pragma once
// UI text: the shipped fonts (assets/fonts) read with stb_truetype, glyphs baked on first use into one
// signed-distance atlas (so one bake serves every text size), and the layout of a string into glyph quads
// in viewport pixels. No GL here: the renderer uploads the DirtyRows() of Pixels() when Dirty().
//
// Baking a glyph's distance field takes about half a millisecond (several for an intricate one), so a frame
// that shows new text would stall on it. BakeAhead hands a list of glyphs to a helper thread that bakes
// their bitmaps in the background; a glyph is still placed in the atlas when first drawn, from the helper's
// bitmap if it is ready (else baked on the spot), so the atlas holds the same bytes in the same places
// either way.

#include "engine/render/Canvas2D.h"

#include <glm/vec2.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tether
{
class FontAtlas
{
public:
    static constexpr int kAtlasSize = 1024;        // texels, square, one 8-bit channel
    static constexpr float kBakeSize = 48.0f;      // em size in texels the glyphs are baked at
    static constexpr int kPadding = 8;             // texels of distance field around each glyph
    static constexpr int kOnEdge = 128;            // atlas value on the outline
    static constexpr float kDistanceScale = 16.0f; // atlas value change per texel of distance

    struct GlyphQuad
    {
        glm::vec2 Min;   // bottom-left, viewport pixels
        glm::vec2 Max;   // top-right
        glm::vec2 UvMin; // atlas left, top (0..1)
        glm::vec2 UvMax; // atlas right, bottom
        float PixelsPerTexel;
    };

    FontAtlas();
    ~FontAtlas();

    // Reads DejaVuSans.ttf and DejaVuSans-Bold.ttf from folder. False with a one-line reason in error.
    // Before BakeAhead: the helper reads the fonts.
    bool Load(const std::filesystem::path& folder, std::string& error);

    // Bakes these glyphs' bitmaps on a helper thread, in this order, for first use; those already in the
    // atlas are skipped. Once per atlas, after Load (later calls do nothing). The helper runs at idle
    // priority where the system allows it and stops when the atlas is destroyed.
    void BakeAhead(const std::vector<std::pair<FontWeight, std::uint32_t>>& glyphs);
    // How many of BakeAhead's glyphs the helper has baked so far.
    std::size_t BakedAhead() const { return _aheadDone.load(std::memory_order_acquire); }

    // Glyph quads of utf8 laid out in box by style (alignment, wrapping, line spacing).
    void Layout(std::string_view utf8, const Rect2D& box, const TextStyle& style,
                std::vector<GlyphQuad>& out);
    glm::vec2 Measure(std::string_view utf8, const TextStyle& style, float wrapWidth);

    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    bool Dirty() const { return _dirtyBegin < _dirtyEnd; }
    // The rows [first, end) of Pixels() changed since ClearDirty: new glyphs touch only their shelf's rows.
    std::pair<int, int> DirtyRows() const { return {_dirtyBegin, _dirtyEnd}; }
    void ClearDirty()
    {
        _dirtyBegin = kAtlasSize;
        _dirtyEnd = 0;
    }

private:
    struct Face;
    struct Glyph
    {
        int X = 0, Y = 0, Width = 0, Height = 0; // atlas texels; zero size for blank glyphs
        float OffsetX = 0, OffsetY = 0;          // bake texels from the pen to the bitmap's top-left (y down)
        float Advance = 0;                       // bake texels
    };
    struct Line
    {
        std::vector<std::uint32_t> Codepoints;
        float Width = 0; // pixels
    };
    // A glyph's distance field as stb_truetype bakes it (no pixels for a blank glyph), before placing.
    struct Bitmap
    {
        std::vector<std::uint8_t> Pixels; // Width x Height, rows top down
        int Width = 0, Height = 0, OffsetX = 0, OffsetY = 0;
        float Advance = 0; // bake texels
    };
    struct AheadGlyph
    {
        int Weight = 0;
        std::uint32_t Codepoint = 0;
        Bitmap Baked; // written by the helper before it counts the glyph done
    };

    static std::uint64_t KeyOf(int weight, std::uint32_t codepoint)
    {
        return (static_cast<std::uint64_t>(weight) << 32) | codepoint;
    }
    Bitmap Bake(int weight, std::uint32_t codepoint) const; // reads only the faces: safe on the helper
    void BakeAheadLoop(const std::stop_token& stop);
    const Glyph& GlyphFor(int weight, std::uint32_t codepoint);
    // The weight's face, and its place in _faces (the int weight glyphs are keyed and baked by).
    static int FaceIndex(FontWeight weight) { return weight == FontWeight::Bold ? 1 : 0; }
    Face& FaceFor(FontWeight weight);
    void BreakLines(std::string_view utf8, const TextStyle& style, float wrapWidth, std::vector<Line>& lines);
    float LineHeight(const TextStyle& style);
    float Advance(Face& face, int weight, std::uint32_t codepoint, std::uint32_t next, float pixelScale);

    std::unique_ptr<Face> _faces[2];
    std::map<std::uint64_t, Glyph> _glyphs; // (weight << 32) | codepoint
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    int _dirtyBegin = 0, _dirtyEnd = kAtlasSize; // rows; all of them until first uploaded

    // The helper's work: _ahead is fixed before it starts; it fills _ahead[i].Baked and then raises
    // _aheadDone past i, after which only this thread touches _ahead[i].
    std::vector<AheadGlyph> _ahead;
    std::unordered_map<std::uint64_t, std::size_t> _aheadIndex; // key to its place in _ahead
    std::atomic<std::size_t> _aheadDone{0};
    bool _aheadAsked = false;
    std::jthread _aheadThread; // last: stopped and joined before the members it reads go
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);
} // namespace tether
