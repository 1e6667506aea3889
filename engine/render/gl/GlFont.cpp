// Reading the fonts, baking glyphs (on the spot or ahead on a helper thread) into the atlas, and laying
// out text.
#include "engine/render/gl/GlFont.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <sched.h>
#include <stb/stb_truetype.h>

namespace tether
{
struct FontAtlas::Face
{
    // info points into these bytes instead of copying them, so they must stay unchanged for as
    // long as info is used.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float bakeScale = 1.0f;                     // font units to bake texels
    float ascent = 0, descent = 0, lineGap = 0; // font units
};

// Turns UTF-8 into codepoints without ever failing: a byte that starts no complete sequence
// becomes U+FFFD and decoding resumes at the very next byte. So 0xE2 followed by 'A' gives U+FFFD
// and then 'A'.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text)
{
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a stray
        // continuation byte or an impossible lead.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0)
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For 0xC3 0xA9, 0xC3 & 0x1F is 3, and (3 <<
        // 6) | 0x29 gives 0xE9.
        std::uint32_t codepoint = extra == 0 ? c : (c & (0x3F >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k)
        {
            if (i + static_cast<std::size_t>(k) >= text.size())
            {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

FontAtlas::FontAtlas() : _pixels(static_cast<std::size_t>(kAtlasSize * kAtlasSize), 0) {}
// Defined here because Face is complete only in this file, and deleting the faces needs the full
// type.
FontAtlas::~FontAtlas() = default;

// Reads the regular face into slot 0 and the bold one into slot 1, the slots the weight index
// selects. It stops at the first failure with a reason in error, and a face read before that stays
// in place.
bool FontAtlas::Load(const std::filesystem::path& folder, std::string& error)
{
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path path = folder / files[i];
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            error = fmt::format("cannot read font {}", path.string());
            return false;
        }
        auto face = std::make_unique<Face>();
        face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!stbtt_InitFont(&face->info, face->bytes.data(),
                            stbtt_GetFontOffsetForIndex(face->bytes.data(), 0)))
        {
            error = fmt::format("{} is not a TrueType font", path.string());
            return false;
        }
        face->bakeScale = stbtt_ScaleForMappingEmToPixels(&face->info, kBakeSize);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
        face->ascent = static_cast<float>(ascent);
        face->descent = static_cast<float>(descent);
        face->lineGap = static_cast<float>(lineGap);
        _faces[i] = std::move(face);
    }
    return true;
}

// Needs a successful Load first, since the face is dereferenced unchecked.
FontAtlas::Face& FontAtlas::FaceFor(FontWeight weight)
{
    return *_faces[FaceIndex(weight)];
}

// Makes one glyph's distance field and advance, without placing it in the atlas. It reads only the
// loaded face and constants and writes only its own result, which lets the helper thread and
// GlyphFor both call it.
FontAtlas::Bitmap FontAtlas::Bake(int weight, std::uint32_t codepoint) const
{
    const Face& face = *_faces[weight];
    Bitmap bitmap;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(codepoint), &advance, &bearing);
    bitmap.Advance = static_cast<float>(advance) * face.bakeScale;
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&face.info, face.bakeScale, static_cast<int>(codepoint), kPadding,
                              static_cast<unsigned char>(kOnEdge), kDistanceScale, &bitmap.Width,
                              &bitmap.Height, &bitmap.OffsetX, &bitmap.OffsetY);
    // A glyph without an outline, such as a space, has no bitmap but still returns its advance, so
    // the pen moves past it.
    if (!sdf)
    {
        bitmap.Width = bitmap.Height = 0;
        return bitmap;
    }
    bitmap.Pixels.assign(sdf, sdf + static_cast<std::ptrdiff_t>(bitmap.Width) * bitmap.Height);
    stbtt_FreeSDF(sdf, nullptr);
    return bitmap;
}

// Queues glyphs for the helper thread, leaving out duplicates and those already in the atlas. Only
// the first call after both faces are loaded counts; a call before that does nothing and may be
// repeated.
void FontAtlas::BakeAhead(const std::vector<std::pair<FontWeight, std::uint32_t>>& glyphs)
{
    if (_aheadAsked || !_faces[0] || !_faces[1])
        return;
    _aheadAsked = true;
    for (const auto& [weight, codepoint] : glyphs)
    {
        const int index = FaceIndex(weight);
        const std::uint64_t key = KeyOf(index, codepoint);
        if (_glyphs.count(key) || _aheadIndex.count(key))
            continue;
        _aheadIndex.emplace(key, _ahead.size());
        _ahead.push_back({index, codepoint, {}});
    }
    // The list is complete before the thread starts and must not grow afterwards: the helper
    // indexes into it while GlyphFor takes finished entries out.
    if (!_ahead.empty())
        _aheadThread = std::jthread([this](const std::stop_token& stop) { BakeAheadLoop(stop); });
}

void FontAtlas::BakeAheadLoop(const std::stop_token& stop)
{
    // Idle priority: on a machine with few cores the rasteriser's threads come first.
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    // A stop request is noticed between glyphs, so stopping waits for at most the one being baked.
    for (std::size_t i = 0; i < _ahead.size() && !stop.stop_requested(); ++i)
    {
        _ahead[i].Baked = Bake(_ahead[i].Weight, _ahead[i].Codepoint);
        // The count is published only after the bitmap is written, and the release order keeps it
        // so for the reader. Entry 3 may be taken once the count is at least 4.
        _aheadDone.store(i + 1, std::memory_order_release);
    }
}

// Returns the glyph's place in the atlas, baking and packing it on first use. Glyphs fill shelves
// from left to right, with one free texel between neighbours. A returned reference lasts only
// until a later call starts the atlas over.
const FontAtlas::Glyph& FontAtlas::GlyphFor(int weight, std::uint32_t codepoint)
{
    const std::uint64_t key = KeyOf(weight, codepoint);
    if (const auto found = _glyphs.find(key); found != _glyphs.end())
        return found->second;

    // The helper's bitmap when it has baked this glyph (taken: a glyph is placed once, or again after
    // the atlas starts over, then baked on the spot), else a bake now.
    Bitmap bitmap;
    const auto ahead = _aheadIndex.find(key);
    // A queued glyph that the helper has not finished is baked here instead of being waited for.
    if (ahead != _aheadIndex.end() && ahead->second < BakedAhead())
    {
        bitmap = std::move(_ahead[ahead->second].Baked);
        _aheadIndex.erase(ahead);
    }
    else
        bitmap = Bake(weight, codepoint);

    Glyph glyph;
    glyph.Advance = bitmap.Advance;
    const int width = bitmap.Width, height = bitmap.Height;
    if (!bitmap.Pixels.empty())
    {
        // No room left on this shelf: open the next one below the tallest glyph placed on it.
        if (_shelfX + width + 1 > kAtlasSize)
        {
            _shelfX = 1;
            _shelfY += _shelfHeight + 1;
            _shelfHeight = 0;
        }
        if (_shelfY + height + 1 > kAtlasSize)
        {
            // The atlas is full (thousands of distinct glyphs): start over; glyphs are baked again on use.
            std::fill(_pixels.begin(), _pixels.end(), std::uint8_t{0});
            // The old entries point at texels just erased, so they must go too, and the whole
            // atlas is marked dirty.
            _glyphs.clear();
            _shelfX = _shelfY = 1;
            _shelfHeight = 0;
            _dirtyBegin = 0;
            _dirtyEnd = kAtlasSize;
        }
        for (int row = 0; row < height; ++row)
            std::copy_n(bitmap.Pixels.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                        _pixels.begin() +
                            static_cast<std::ptrdiff_t>((_shelfY + row) * kAtlasSize + _shelfX));
        glyph.X = _shelfX;
        glyph.Y = _shelfY;
        glyph.Width = width;
        glyph.Height = height;
        glyph.OffsetX = static_cast<float>(bitmap.OffsetX);
        glyph.OffsetY = static_cast<float>(bitmap.OffsetY);
        _shelfX += width + 1;
        _shelfHeight = std::max(_shelfHeight, height);
        // Grows the range of changed rows to cover this glyph; the end row is exclusive.
        _dirtyBegin = std::min(_dirtyBegin, _shelfY);
        _dirtyEnd = std::max(_dirtyEnd, _shelfY + height);
    }
    return _glyphs.emplace(key, glyph).first->second;
}

// Gives the pen movement after codepoint in pixels, kerned against next (0 for none). The stored
// advance is in bake texels, so it goes back to font units, where kerning is added: 24 texels at a
// bake scale of 0.02 are 1200 units, a kern of -100 leaves 1100, and a pixelScale of 0.01 gives 11
// pixels. Measuring this way also places the glyph in the atlas.
float FontAtlas::Advance(Face& face, int weight, std::uint32_t codepoint, std::uint32_t next,
                         float pixelScale)
{
    float advance = GlyphFor(weight, codepoint).Advance / face.bakeScale;
    if (next)
        advance += static_cast<float>(
            stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(codepoint), static_cast<int>(next)));
    return advance * pixelScale;
}

float FontAtlas::LineHeight(const TextStyle& style)
{
    Face& face = FaceFor(style.Weight);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, style.Size);
    // descent is normally negative, so subtracting it adds the part below the baseline: 1900 -
    // (-480) + 0 is 2380 units.
    return (face.ascent - face.descent + face.lineGap) * scale * style.LineSpacing;
}

// Splits text at newlines and, when wrapping, at the last space before the overflow. A word with
// no space before it on its line is never split and may exceed wrapWidth. Empty text still gives
// one empty line, and a trailing newline adds another.
void FontAtlas::BreakLines(std::string_view utf8, const TextStyle& style, float wrapWidth,
                           std::vector<Line>& lines)
{
    Face& face = FaceFor(style.Weight);
    const int weight = FaceIndex(style.Weight);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, style.Size);
    const std::vector<std::uint32_t> text = DecodeUtf8(utf8);

    auto widthOf = [&](const std::vector<std::uint32_t>& cps)
    {
        float width = 0.0f;
        for (std::size_t i = 0; i < cps.size(); ++i)
            width += Advance(face, weight, cps[i], i + 1 < cps.size() ? cps[i + 1] : 0, scale);
        return width;
    };

    lines.clear();
    Line current;
    float width = 0.0f; // of current, kept as glyphs are added (a full re-measure only at breaks)
    std::size_t lastSpace = std::string::npos; // index in current.Codepoints
    auto finish = [&](Line& line)
    {
        // Measured afresh, because the running width may include a word that has moved to the next
        // line.
        line.Width = widthOf(line.Codepoints);
        lines.push_back(std::move(line));
    };
    for (std::uint32_t codepoint : text)
    {
        if (codepoint == '\n')
        {
            finish(current);
            current = Line{};
            width = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        // Skipped so that a CR LF pair breaks the line once.
        if (codepoint == '\r')
            continue;
        // The previous glyph was counted without kerning; now that its successor is known, add the
        // difference. With advances of 10 and 10 and a kern of -1, the width goes 10, 9, 19.
        if (!current.Codepoints.empty())
            width += Advance(face, weight, current.Codepoints.back(), codepoint, scale) -
                     Advance(face, weight, current.Codepoints.back(), 0, scale);
        width += Advance(face, weight, codepoint, 0, scale);
        current.Codepoints.push_back(codepoint);
        if (codepoint == ' ')
            lastSpace = current.Codepoints.size() - 1;
        // Spaces themselves never trigger a break, so those at a line's end may hang past the
        // width.
        if (style.Wrap && wrapWidth > 0.0f && lastSpace != std::string::npos && codepoint != ' ' &&
            width > wrapWidth)
        {
            // Move the word that overflows to a new line; the space is dropped.
            Line next;
            next.Codepoints.assign(current.Codepoints.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1,
                                   current.Codepoints.end());
            // If "one two t" overflows, lastSpace is 7: this line keeps "one two" and the next
            // starts with "t".
            current.Codepoints.resize(lastSpace);
            finish(current);
            current = std::move(next);
            width = widthOf(current.Codepoints);
            // The moved text came after the last space, so it contains none.
            lastSpace = std::string::npos;
        }
    }
    finish(current);
}

// Uses the same line breaking as Layout, so the size matches what is drawn when wrapWidth equals
// the box width. A wrapWidth of 0 leaves only the newlines as breaks.
glm::vec2 FontAtlas::Measure(std::string_view utf8, const TextStyle& style, float wrapWidth)
{
    std::vector<Line> lines;
    BreakLines(utf8, style, wrapWidth, lines);
    float width = 0.0f;
    for (const Line& line : lines)
        width = std::max(width, line.Width);
    return glm::vec2(width, LineHeight(style) * static_cast<float>(lines.size()));
}

// Appends one quad per visible glyph to out, keeping what is already there. The box sets wrapping
// and alignment but does not clip: text too large for it runs over the edges.
void FontAtlas::Layout(std::string_view utf8, const Rect2D& box, const TextStyle& style,
                       std::vector<GlyphQuad>& out)
{
    std::vector<Line> lines;
    BreakLines(utf8, style, box.Size.x, lines);
    Face& face = FaceFor(style.Weight);
    const int weight = FaceIndex(style.Weight);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, style.Size);
    const float lineHeight = LineHeight(style);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The ratio of the drawn size to the bake size: text at half the bake size gives 0.5.
    const float pixelsPerTexel = scale / face.bakeScale;

    // The top of the block of lines, in viewport pixels (y up).
    const float top = box.Position.y + box.Size.y;
    float blockTop = top;
    // For a box at y 100 with height 60 and a block of height 20, the block's top is 100 + 40 =
    // 140, leaving 20 above and below.
    if (style.VerticalAlign == TextVerticalAlign::Middle)
        blockTop = box.Position.y + (box.Size.y + blockHeight) * 0.5f;
    else if (style.VerticalAlign == TextVerticalAlign::Bottom)
        blockTop = box.Position.y + blockHeight;

    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::size_t l = 0; l < lines.size(); ++l)
    {
        const Line& line = lines[l];
        const float baseline =
            blockTop - static_cast<float>(l) * lineHeight - face.ascent * scale * style.LineSpacing;
        float pen = box.Position.x;
        // A line wider than the box starts left of it: 120 in a box of 100 begins at -10.
        if (style.Align == TextAlign::Center)
            pen = box.Position.x + (box.Size.x - line.Width) * 0.5f;
        else if (style.Align == TextAlign::Right)
            pen = box.Position.x + box.Size.x - line.Width;
        for (std::size_t i = 0; i < line.Codepoints.size(); ++i)
        {
            const std::uint32_t codepoint = line.Codepoints[i];
            const Glyph glyph = GlyphFor(weight, codepoint);
            if (glyph.Width > 0)
            {
                GlyphQuad quad;
                const float left = pen + glyph.OffsetX * pixelsPerTexel;
                // OffsetY counts downward from the baseline while the viewport's y goes up, hence
                // the minus: -30 texels at 0.5 puts the top 15 pixels above the baseline.
                const float quadTop = baseline - glyph.OffsetY * pixelsPerTexel;
                quad.Min = glm::vec2(left, quadTop - static_cast<float>(glyph.Height) * pixelsPerTexel);
                quad.Max = glm::vec2(left + static_cast<float>(glyph.Width) * pixelsPerTexel, quadTop);
                // Atlas rows run from the glyph's top downward, so UvMin.y belongs to the quad's
                // Max.y and UvMax.y to its Min.y.
                quad.UvMin = glm::vec2(static_cast<float>(glyph.X), static_cast<float>(glyph.Y)) * inv;
                quad.UvMax = glm::vec2(static_cast<float>(glyph.X + glyph.Width),
                                       static_cast<float>(glyph.Y + glyph.Height)) *
                             inv;
                quad.PixelsPerTexel = pixelsPerTexel;
                out.push_back(quad);
            }
            // Passes the same successor as widthOf does, so the pen ends at the line.Width used
            // for alignment.
            pen += Advance(face, weight, codepoint,
                           i + 1 < line.Codepoints.size() ? line.Codepoints[i + 1] : 0, scale);
        }
    }
}
} // namespace tether
