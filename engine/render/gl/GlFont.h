#pragma once
// UI text: the shipped fonts (assets/fonts) read with stb_truetype, glyphs baked on first use into one
// signed-distance atlas (so one bake serves every text size), and the layout of a string into glyph quads
// in viewport pixels. No GL here: the renderer uploads the DirtyRows() of Pixels() when Dirty().

#include "engine/render/Canvas2D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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
    bool Load(const std::filesystem::path& folder, std::string& error);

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

    const Glyph& GlyphFor(int weight, std::uint32_t codepoint);
    Face& FaceFor(FontWeight weight);
    void BreakLines(std::string_view utf8, const TextStyle& style, float wrapWidth, std::vector<Line>& lines);
    float LineHeight(const TextStyle& style);
    float Advance(Face& face, int weight, std::uint32_t codepoint, std::uint32_t next, float pixelScale);

    std::unique_ptr<Face> _faces[2];
    std::map<std::uint64_t, Glyph> _glyphs; // (weight << 32) | codepoint
    std::vector<std::uint8_t> _pixels;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    int _dirtyBegin = 0, _dirtyEnd = kAtlasSize; // rows; all of them until first uploaded
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);
} // namespace tether
