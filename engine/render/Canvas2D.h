#pragma once
// The immediate 2D drawing of the UI pass: rounded rectangles (with a fill amount and an outline) and
// text, in the pixels of the game viewport with the origin at the bottom left, x right, y up. Calls are
// recorded in order and drawn over the scene in that order, later calls on top.
//
// The UI draws through it from an overlay callback (Renderer::AddOverlay); the backend hands the canvas
// to each callback once per drawn frame. Headless runs have no canvas and never call the callbacks.

#include "engine/core/Reflection.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tether
{
// Horizontal: from the left edge; Vertical: from the bottom edge; Radial: clockwise from the top.
TETHER_ENUM(FillMethod, std::int32_t, Horizontal, Vertical, Radial)
TETHER_ENUM(TextAlign, std::int32_t, Left, Center, Right)
TETHER_ENUM(TextVerticalAlign, std::int32_t, Top, Middle, Bottom)
TETHER_ENUM(FontWeight, std::int32_t, Regular, Bold)

// An axis-aligned rectangle in viewport pixels: its bottom-left corner and its size.
struct Rect2D
{
    glm::vec2 Position{0.0f};
    glm::vec2 Size{0.0f};

    glm::vec2 Center() const { return Position + Size * 0.5f; }
    bool Contains(const glm::vec2& point) const
    {
        return point.x >= Position.x && point.y >= Position.y && point.x <= Position.x + Size.x &&
               point.y <= Position.y + Size.y;
    }
};

struct RectStyle
{
    glm::vec4 Color{1.0f};     // RGBA, straight (not premultiplied) alpha
    float CornerRadius = 0.0f; // pixels; at most half the shorter side (half of it: a pill or a circle)
    float FillAmount = 1.0f;   // 0..1, the share of the shape shown, as an image's fill
    tether::FillMethod Fill = tether::FillMethod::Horizontal;
    bool FillFromEnd = false; // fill from the right, the top, or counter-clockwise instead
    float BorderWidth = 0.0f; // pixels of outline drawn inside the edge, in BorderColor
    glm::vec4 BorderColor{0.0f, 0.0f, 0.0f, 1.0f};
    float Rotation = 0.0f; // degrees counter-clockwise about the rectangle's centre
};

struct TextStyle
{
    float Size = 32.0f;    // pixels: the height of the font's em square
    glm::vec4 Color{1.0f}; // RGBA
    FontWeight Weight = FontWeight::Regular;
    TextAlign Align = TextAlign::Center;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Middle;
    bool Wrap = false;         // break lines at spaces to fit the box's width ("\n" always breaks)
    float LineSpacing = 1.0f;  // multiplies the font's line height
    float OutlineWidth = 0.0f; // pixels of outline around the glyphs, in OutlineColor
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
};

class Canvas2D
{
public:
    // Width and height of the text's lines: the widest line, and the lines' total height, in pixels.
    // wrapWidth <= 0 breaks lines only at "\n".
    using TextMeasurer =
        std::function<glm::vec2(std::string_view utf8, const TextStyle& style, float wrapWidth)>;

    struct Command
    {
        enum class Kind
        {
            Rect,
            Text
        };
        Kind Type = Kind::Rect;
        Rect2D Box;
        RectStyle Rect;
        TextStyle Text;
        std::string Utf8;
    };

    Canvas2D(glm::vec2 sizePx, TextMeasurer measurer) : _size(sizePx), _measurer(std::move(measurer)) {}

    // The game viewport in pixels.
    glm::vec2 Size() const { return _size; }

    void DrawRect(const Rect2D& box, const RectStyle& style);
    // The text laid out inside box by the style's alignment (it may overflow the box; it is not clipped).
    void DrawText(std::string_view utf8, const Rect2D& box, const TextStyle& style);
    glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f) const;

    // ---- Backend ----
    const std::vector<Command>& Commands() const { return _commands; }
    void Clear() { _commands.clear(); }
    void SetSize(glm::vec2 sizePx) { _size = sizePx; }

private:
    glm::vec2 _size;
    TextMeasurer _measurer;
    std::vector<Command> _commands;
};
} // namespace tether
