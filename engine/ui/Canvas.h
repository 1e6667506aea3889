#pragma once
// The root of a user-interface tree. Everything under it is laid out in canvas units, the pixels of a
// reference resolution (1080x1920, portrait), and scaled uniformly to the screen: the scale factor keeps
// the whole reference layout visible (the smaller of the two axis ratios), so on a screen of another
// aspect one axis gains canvas units instead of stretching.
//
// Enabled root canvases draw their trees each drawn frame through one overlay of the renderer, in ascending
// SortOrder (ties in creation order), the order in which the pointer routing sees them too. Headless runs
// never draw, yet the layout, the pointer routing and the screen rectangles work the same from the Screen
// system's size.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Canvas2D.h"

#include <glm/vec2.hpp>

namespace tether
{
class Canvas final : public Component
{
    TETHER_COMPONENT(Canvas)

public:
    static constexpr glm::vec2 kDefaultReferenceResolution{1080.0f, 1920.0f};

    glm::vec2 ReferenceResolution = kDefaultReferenceResolution; // canvas units of the reference layout
    int SortOrder = 0; // canvases with a higher order draw over (and take the pointer before) lower ones

    static void Describe(Fields<Canvas>& fields);

    // Screen pixels per canvas unit for the current Screen size.
    float ScaleFactor() const;
    // The canvas's own rectangle in canvas units: from (0, 0) to the screen size over the scale factor.
    Rect2D CanvasRect() const;
    // A root canvas has no canvas above it; only root canvases draw and take the pointer.
    bool IsRootCanvas() const;

private:
    void OnEnable() override;
};
} // namespace tether
