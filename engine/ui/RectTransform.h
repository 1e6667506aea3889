#pragma once
// The rectangle of a user-interface object, laid out inside its parent's rectangle:
//   - AnchorMin and AnchorMax are fractions (0..1) of the parent's rectangle; equal anchors pin the object
//     to one point of the parent, different anchors stretch it with the parent;
//   - Size is added to the span between the anchors (with pinned anchors it is simply the size);
//   - Pivot is the fraction of this rectangle that sits at the anchors' reference point, moved by
//     AnchoredPosition. The pivot is also the centre of the Transform's scale.
//
// Units are canvas units: reference pixels of the 1080x1920 portrait layout (see Canvas.h). An object under
// a canvas without a RectTransform fills its parent's rectangle.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Canvas2D.h"

#include <glm/vec2.hpp>

namespace tether
{
class RectTransform final : public Component
{
    TETHER_COMPONENT(RectTransform)

public:
    glm::vec2 AnchorMin{0.5f, 0.5f}; // fraction of the parent's rectangle, bottom-left origin
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};      // fraction of this rectangle
    glm::vec2 AnchoredPosition{0.0f}; // canvas units, from the anchors' reference point to the pivot
    glm::vec2 Size{100.0f, 100.0f};   // canvas units, added to the anchors' span

    static void Describe(Fields<RectTransform>& fields);

    glm::vec2 GetAnchoredPosition() const { return AnchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& position) { AnchoredPosition = position; }

    // This rectangle inside a parent rectangle (both in the parent's canvas units).
    Rect2D LayoutIn(const Rect2D& parent) const;
    // The pivot point of a rectangle laid out by LayoutIn.
    glm::vec2 PivotPoint(const Rect2D& rect) const { return rect.Position + rect.Size * Pivot; }
};
} // namespace tether
