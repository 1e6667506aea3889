#pragma once
// A text label of the user interface: the string it shows and how it is set. Data only for now; the
// panel drawing reads it.
//
// Sizes are reference pixels of the canvas (1080x1920); colours are RGBA, linear 0..1.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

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
    std::string Value;                          // the text shown (authored as "Text")
    float FontSize = 64.0f;                     // reference pixels, height of a line
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 1.0f};    // RGBA
    TextAlignment Alignment = TextAlignment::Center;

    static void Describe(Fields<Text>& fields);

    const std::string& GetText() const { return Value; }
    void SetText(std::string text) { Value = std::move(text); }
};
} // namespace tether
