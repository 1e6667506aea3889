#pragma once
// A filled shape of the user interface: a rectangle with rounded corners (a pill or a circle when the
// radius reaches half the shorter side), an optional outline, a fill amount that shows only part of it
// (bars, meters, radial timers), and an optional icon: a few characters of the UI font drawn centred in
// the shape (the fonts carry symbols such as a gear or a play triangle).
//
// An image is what the pointer lands on: with RaycastTarget set, a press inside it is taken by the user
// interface (and handed to the button on it or above it, if any) instead of reaching the game.
//
// Sizes are canvas units (reference pixels); colours are RGBA 0..1 with straight alpha.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Canvas2D.h"

#include <glm/vec4.hpp>

#include <string>

namespace tether
{
class Image final : public Component
{
    TETHER_COMPONENT(Image)

public:
    glm::vec4 Color{1.0f};
    float CornerRadius = 0.0f; // canvas units; clamped to half the shorter side when drawn
    float FillAmount = 1.0f;   // 0..1, the share of the shape shown
    tether::FillMethod FillMethod = tether::FillMethod::Horizontal;
    bool FillFromEnd = false; // fill from the right, the top, or counter-clockwise
    float BorderWidth = 0.0f; // canvas units of outline inside the edge
    glm::vec4 BorderColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::string Icon; // UTF-8 text drawn centred in the shape; "" for none
    glm::vec4 IconColor{1.0f};
    float IconSize = 0.0f;     // canvas units; 0: 0.6 of the shape's shorter side
    bool RaycastTarget = true; // a press inside it is taken by the user interface

    static void Describe(Fields<Image>& fields);

    float GetFillAmount() const { return FillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    void SetColor(const glm::vec4& color) { Color = color; }
};
} // namespace tether
