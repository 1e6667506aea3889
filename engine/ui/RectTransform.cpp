#include "engine/ui/RectTransform.h"

namespace tether
{
void RectTransform::Describe(Fields<RectTransform>& fields)
{
    fields.Add("AnchorMin", &RectTransform::AnchorMin);
    fields.Add("AnchorMax", &RectTransform::AnchorMax);
    fields.Add("Pivot", &RectTransform::Pivot);
    fields.Add("AnchoredPosition", &RectTransform::AnchoredPosition);
    fields.Add("Size", &RectTransform::Size);
}

Rect2D RectTransform::LayoutIn(const Rect2D& parent) const
{
    const glm::vec2 anchorLow = parent.Position + parent.Size * AnchorMin;
    const glm::vec2 anchorHigh = parent.Position + parent.Size * AnchorMax;
    const glm::vec2 size = anchorHigh - anchorLow + Size;
    // The reference point between the anchors is weighted by the pivot, so that a stretched rectangle
    // with a zero position and size exactly covers its anchors.
    const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * Pivot + AnchoredPosition;
    return Rect2D{pivotAt - size * Pivot, size};
}
} // namespace tether
