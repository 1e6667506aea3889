/*
 * Projects a world position to the screen and solves the RectTransform layout backwards for the
 * anchored position that puts the pivot there.
 */
#include "engine/ui/WorldAnchor.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace tether
{
void WorldAnchor::Describe(Fields<WorldAnchor>& fields)
{
    fields.Add("Target", &WorldAnchor::Target);
    fields.Add("Offset", &WorldAnchor::Offset);
}

bool WorldAnchor::Place()
{
    const Transform* target = Target.Get();
    const Camera* camera = Camera::Main(GetWorld());
    RectTransform* rect = GetComponent<RectTransform>();
    const GameObject* parent = GetGameObject().ParentObject();
    // On either early return the rectangle keeps its last anchored position.
    if (!target || !camera || !rect || !parent)
        return false;
    const std::optional<UiNode> parentNode = FindUiNode(*parent);
    if (!parentNode)
        return false;
    const glm::vec2 screen(camera->WorldToScreenPoint(target->Position()));
    // Into the parent's canvas units, then relative to this object's anchor reference point.
    const glm::vec2 local = (screen - parentNode->Offset) / parentNode->Scale;
    const Rect2D& area = parentNode->Local;
    const glm::vec2 anchorLow = area.Position + area.Size * rect->AnchorMin;
    const glm::vec2 anchorHigh = area.Position + area.Size * rect->AnchorMax;
    // Must match the reference point in RectTransform::LayoutIn. With anchors and pivot at 0.5 in
    // an area from 0 to 1080 it is 540, so a local x of 600 gives 60 before Offset.
    const glm::vec2 reference = anchorLow + (anchorHigh - anchorLow) * rect->Pivot;
    rect->AnchoredPosition = local - reference + Offset;
    return true;
}
} // namespace tether
