#pragma once
// A text label of the user interface: the string it shows and how it is set inside its rectangle (font
// weight, size, colour, horizontal and vertical alignment, wrapping at spaces, an optional outline).
// Labels do not take the pointer unless RaycastTarget is set.
//
// Sizes are canvas units (reference pixels of the 1080x1920 layout); colours are RGBA 0..1.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Canvas2D.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace tether
{
// Where the lines sit across the label's rectangle.
TETHER_ENUM(TextAlignment, std::int32_t, Left, Center, Right)

class Text final : public Component
{
    TETHER_COMPONENT(Text)

public:
    std::string Value;                       // the text shown (authored as "Text")
    float FontSize = 64.0f;                  // canvas units, the height of the font's em square
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA
    TextAlignment Alignment = TextAlignment::Center;
    TextVerticalAlign VerticalAlignment = TextVerticalAlign::Middle;
    FontWeight Font = FontWeight::Regular;
    bool Wrap = false;         // break lines at spaces to fit the width ("\n" always breaks)
    float LineSpacing = 1.0f;  // multiplies the font's line height
    float OutlineWidth = 0.0f; // canvas units of outline around the glyphs
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool RaycastTarget = false; // the label itself takes the pointer

    static void Describe(Fields<Text>& fields);

    const std::string& GetText() const { return Value; }
    void SetText(std::string text) { Value = std::move(text); }
};
} // namespace tether
