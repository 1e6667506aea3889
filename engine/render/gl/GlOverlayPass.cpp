// The overlay pass: canvas commands to rectangle and glyph instances, then runs of them drawn in order.
//
// [Setup]   programs, font, vertex layout, atlas texture, glyphs baked ahead
// [Frame]   the canvas, its instances, the draws
#include "engine/render/gl/GlOverlayPass.h"

#include "engine/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tether
{
// ---- [Setup] ----

GlOverlayPass::GlOverlayPass()
    : _canvas(glm::vec2(0.0f), [this](std::string_view text, const TextStyle& style, float wrapWidth)
              { return _font.Measure(text, style, wrapWidth); })
{
}

// Each step returns false at its first failure, having been given error for the reason, so the GL
// objects below are made only once both programs and the fonts are ready. The program for partly
// shown rectangles is left to Draw.
bool GlOverlayPass::Init(const std::filesystem::path& fonts, std::string& error)
{
    _rects = BuildProgram(GetShaderText(ShaderId::Overlay), false, error);
    if (!_rects)
        return false;
    // The same shader text as the rectangles, built a second time with kGlyphDefine to give the
    // glyph variant.
    _glyphs = BuildProgram(GetShaderText(ShaderId::Overlay), false, error, kGlyphDefine);
    if (!_glyphs)
        return false;
    if (!_font.Load(fonts, error))
        return false;

    _vao = GlVertexArray::Create();
    _instanceBuffer = GlBuffer::Create();
    glBindVertexArray(_vao.Id());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer.Id());
    // Each call reads the buffer bound to GL_ARRAY_BUFFER and records into the bound vertex array,
    // so both binds come first. Draw moves these pointers for every run, so locations 0 to 5 must
    // keep the same fields in its offsets table.
    InstanceAttribute(0, 4, sizeof(Instance), offsetof(Instance, rect));
    InstanceAttribute(1, 4, sizeof(Instance), offsetof(Instance, color));
    InstanceAttribute(2, 4, sizeof(Instance), offsetof(Instance, edgeColor));
    InstanceAttribute(3, 4, sizeof(Instance), offsetof(Instance, shape));
    InstanceAttribute(4, 4, sizeof(Instance), offsetof(Instance, mode));
    InstanceAttribute(5, 4, sizeof(Instance), offsetof(Instance, uv));
    glBindVertexArray(0);

    _atlas = GlTexture::Create();
    glBindTexture(GL_TEXTURE_2D, _atlas.Id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The atlas is one byte per texel with no padding between rows, while GL's default alignment
    // of 4 would expect padding whenever the row width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, _font.Pixels().data());
    // The whole atlas has just been uploaded, so Draw needs to send only rows changed from here
    // on.
    _font.ClearDirty();
    return true;
}

void GlOverlayPass::BakeGlyphsAhead()
{
    // The renderer calls this every frame from its second one, so the flag lets only the first
    // call queue work.
    if (_glyphsAhead)
        return;
    _glyphsAhead = true;
    std::vector<std::pair<FontWeight, std::uint32_t>> glyphs;
    // The ranges leave out the space, the control codes and the no-break space. They hold 94 and
    // 95 codepoints, which in two weights makes 378 entries: ASCII bold, ASCII regular, then
    // Latin-1 in the same order.
    for (const auto& [first, last] : {std::pair<std::uint32_t, std::uint32_t>{0x21, 0x7E}, {0xA1, 0xFF}})
        for (const FontWeight weight : {FontWeight::Bold, FontWeight::Regular})
            for (std::uint32_t codepoint = first; codepoint <= last; ++codepoint)
                glyphs.emplace_back(weight, codepoint);
    _font.BakeAhead(glyphs);
}

// ---- [Frame] ----

Canvas2D& GlOverlayPass::Begin(glm::vec2 viewportSize)
{
    _canvas.SetSize(viewportSize);
    // Draw does not empty the canvas, so without this the previous frame's commands would be drawn
    // again.
    _canvas.Clear();
    return _canvas;
}

// Turns each rectangle into one instance and each text into one instance per glyph quad, keeping
// command order, since Draw relies on that order for what covers what.
void GlOverlayPass::BuildInstances()
{
    _instances.clear();
    for (const Canvas2D::Command& command : _canvas.Commands())
    {
        if (command.Type == Canvas2D::Command::Kind::Rect)
        {
            const RectStyle& style = command.Rect;
            Instance instance;
            instance.rect = glm::vec4(command.Box.Position, command.Box.Size);
            instance.color = style.Color;
            instance.edgeColor = style.BorderColor;
            // The clamp also decides the program in Draw: a fill amount of 1.3 becomes 1 and
            // counts as a whole rectangle, while -0.2 becomes 0 and counts as partly shown.
            instance.shape =
                glm::vec4(std::max(0.0f, style.CornerRadius), std::clamp(style.FillAmount, 0.0f, 1.0f),
                          std::max(0.0f, style.BorderWidth), style.Rotation);
            instance.mode =
                glm::vec4(0.0f, static_cast<float>(style.Fill), style.FillFromEnd ? 1.0f : 0.0f, 0.0f);
            instance.uv = glm::vec4(0.0f);
            _instances.push_back(instance);
            continue;
        }
        const TextStyle& style = command.Text;
        _glyphQuads.clear();
        _font.Layout(command.Utf8, command.Box, style, _glyphQuads);
        for (const FontAtlas::GlyphQuad& glyph : _glyphQuads)
        {
            Instance instance;
            // Corners become position and size: Min (10, 20) and Max (18, 32) give (10, 20, 8,
            // 12).
            instance.rect = glm::vec4(glyph.Min, glyph.Max - glyph.Min);
            instance.color = style.Color;
            instance.edgeColor = style.OutlineColor;
            instance.shape = glm::vec4(0.0f, 1.0f, std::max(0.0f, style.OutlineWidth), 0.0f);
            // The 1 in mode.x is what sends this instance to the glyph program.
            instance.mode = glm::vec4(1.0f, 0.0f, 0.0f, glyph.PixelsPerTexel);
            instance.uv = glm::vec4(glyph.UvMin, glyph.UvMax);
            _instances.push_back(instance);
        }
    }
}

void GlOverlayPass::Draw(glm::vec2 viewportSize, Renderer::FrameStats& stats)
{
    // Comes before the atlas check below, so that glyphs baked while laying out this frame's text
    // reach the texture before the draws sample it.
    BuildInstances();
    stats.OverlayCommands = static_cast<int>(_canvas.Commands().size());
    if (_instances.empty())
        return;

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas.Id());
    if (_font.Dirty())
    {
        // The rows of the glyphs baked this frame.
        const auto [first, end] = _font.DirtyRows();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Whole rows are sent, end being exclusive: rows 64 to 96 upload 32 rows, read from byte
        // 64 * kAtlasSize.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kAtlasSize, end - first, GL_RED,
                        GL_UNSIGNED_BYTE,
                        _font.Pixels().data() + static_cast<std::size_t>(first) * FontAtlas::kAtlasSize);
        _font.ClearDirty();
    }
    UploadStream(_instanceBuffer, _instances.data(), _instances.size() * sizeof(Instance));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Blending for premultiplied colour: the source is added as it is, and only the destination is
    // scaled by the source's alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao.Id());
    // glVertexAttribPointer below captures the buffer bound here; the vertex array does not
    // remember this binding.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer.Id());
    const auto partlyShown = [](const Instance& instance)
    { return instance.mode.x < 0.5f && instance.shape.y < 1.0f; };
    // Built only once a frame holds such a rectangle. After a failure _filledFailed prevents
    // another attempt each frame, and the reason waits in _error for TakeError.
    if (!_filledRects && !_filledFailed && std::any_of(_instances.begin(), _instances.end(), partlyShown))
    {
        _filledRects = BuildProgram(GetShaderText(ShaderId::Overlay), false, _error, kFillDefine);
        _filledFailed = !_filledRects;
    }
    // Uniform values belong to a program, so each one that exists gets its own copy before the
    // runs start switching between them.
    for (GlProgram* program : {&_rects, &_filledRects, &_glyphs})
    {
        if (!*program)
            continue;
        glUseProgram(program->Id());
        glUniform2fv(program->Uniform("uViewportSize"), 1, glm::value_ptr(viewportSize));
        glUniform1i(program->Uniform("uAtlas"), 0);
        // Sampling a GL_R8 texture gives 0 to 1, so the atlas constants, which are in byte units,
        // are divided by 255 to match.
        glUniform1f(program->Uniform("uSdfOnEdge"), static_cast<float>(FontAtlas::kOnEdge) / 255.0f);
        glUniform1f(program->Uniform("uSdfScale"), FontAtlas::kDistanceScale / 255.0f);
    }
    // In submission order: each run of instances that one program draws (whole rectangles, partly shown
    // ones, glyphs) is one draw.
    const auto programOf = [&](const Instance& instance) -> const GlProgram*
    {
        if (instance.mode.x >= 0.5f)
            return &_glyphs;
        return partlyShown(instance) ? &_filledRects : &_rects;
    };
    // Starts as null because the uniform loop has left some other program in use; the first run
    // drawn therefore binds its own.
    const GlProgram* current = nullptr;
    for (std::size_t first = 0; first < _instances.size();)
    {
        const GlProgram* program = programOf(_instances[first]);
        std::size_t end = first + 1;
        // Extends the run while the program stays the same: two whole rectangles, two glyphs and a
        // whole rectangle give runs 0-2, 2-4 and 4-5, so three draws. Merging the first and last
        // would break the overlap order.
        while (end < _instances.size() && programOf(_instances[end]) == program)
            ++end;
        // A run whose program failed to build is stepped over, and the runs after it are still
        // drawn.
        if (!*program)
        {
            first = end;
            continue;
        }
        if (program != current)
        {
            glUseProgram(program->Id());
            current = program;
        }
        // OpenGL 3.3 draws have no base instance, so the attribute pointers are moved to the run's
        // first instance instead. With six vec4 fields an instance is 96 bytes, so a run starting
        // at 2 has base 192 and reads its colour from 208.
        const std::size_t base = first * sizeof(Instance);
        constexpr GLsizei stride = sizeof(Instance);
        const std::size_t offsets[] = {offsetof(Instance, rect),      offsetof(Instance, color),
                                       offsetof(Instance, edgeColor), offsetof(Instance, shape),
                                       offsetof(Instance, mode),      offsetof(Instance, uv)};
        for (GLuint location = 0; location < 6; ++location)
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsets[location]));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first));
        ++stats.DrawCalls;
        first = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
} // namespace tether
