#pragma once
// The overlay pass: the 2D canvas the UI draws into each frame, turned into rounded rectangles and
// distance-field glyphs (laid out with the font atlas) and drawn over the scene in submission order, each
// run of one kind in one instanced draw. Owns the canvas, the font and the atlas texture.

#include "engine/render/Canvas2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlFont.h"
#include "engine/render/gl/GlObjects.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tether
{
class GlOverlayPass
{
public:
    GlOverlayPass();
    GlOverlayPass(const GlOverlayPass&) = delete; // the canvas measures text with this pass's font
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;

    // Programs, the fonts (from the assets root's fonts/ folder) and the atlas texture. False with a
    // one-line reason.
    // fonts: the folder of the UI fonts (the assets root's fonts/).
    bool Init(const std::filesystem::path& fonts, std::string& error);

    // Emptied and sized (viewport pixels) for the overlays to draw into.
    Canvas2D& Begin(glm::vec2 viewportSize);
    // Draws what the overlays put on the canvas since Begin into the viewport (pixels).
    void Draw(glm::vec2 viewportSize, Renderer::FrameStats& stats);

    // Starts baking, on the font's helper thread, the glyphs UI text mostly draws (printable ASCII and
    // Latin-1, bold first), so that a panel with new text does not stall its first frame. Once; after the
    // first frame, which it would otherwise compete with.
    void BakeGlyphsAhead();

    // The one-line reason the partly-shown rectangles' program, built on first use, failed to build (its
    // rectangles go undrawn), and "" after that.
    std::string TakeError() { return std::move(_error); }

private:
    struct Instance
    {
        glm::vec4 rect;      // position, size (viewport pixels)
        glm::vec4 color;     // fill, or glyph colour
        glm::vec4 edgeColor; // border, or glyph outline
        glm::vec4 shape;     // corner radius, fill amount, border width, rotation
        glm::vec4 mode;      // 1 for a glyph, fill method, fill from the end, glyph pixels per texel
        glm::vec4 uv;        // glyph atlas corners
    };

    void BuildInstances();

    FontAtlas _font;
    Canvas2D _canvas;
    GlProgram _rects, _glyphs;
    GlProgram _filledRects; // partly shown rectangles (progress bars): built when first drawn
    bool _filledFailed = false;
    bool _glyphsAhead = false; // BakeGlyphsAhead called
    std::string _error;
    GlVertexArray _vao;
    GlBuffer _instanceBuffer;
    GlTexture _atlas;

    // Scratch, kept between frames to avoid allocations.
    std::vector<Instance> _instances;
    std::vector<FontAtlas::GlyphQuad> _glyphQuads;
};
} // namespace tether
