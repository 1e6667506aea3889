/*
 * Converts world positions into anchored positions for an interface element. Show stores a target
 * and turns following on, after which Update calls Place each frame; ShowOnPos calls Place once.
 * Place relies on the half sizes that Start measures.
 */
#include "game/ui/WorldToUIPanel.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tether
{
void WorldToUIPanel::Describe(Fields<WorldToUIPanel>& fields)
{
    fields.Add("UiPanel", &WorldToUIPanel::UiPanel);
    fields.Add("Offset", &WorldToUIPanel::Offset);
    fields.Add("Content", &WorldToUIPanel::Content);
}

void WorldToUIPanel::Start()
{
    _cam = Camera::Main(GetWorld());
    const Screen& screen = GetWorld().GetSystem<Screen>();
    halfWidth = 0.5f * static_cast<float>(screen.Width);
    halfHeight = 0.5f * static_cast<float>(screen.Height);
}

void WorldToUIPanel::Update()
{
    // If the target no longer resolves, the element stays where it was last placed.
    if (updatePos)
        if (const Transform* target = _worldObject.Get())
            Place(target->Position());
}

void WorldToUIPanel::SetShown(bool show)
{
    if (RectTransform* panel = UiPanel.Get())
        panel->GetGameObject().SetActive(show);
}

void WorldToUIPanel::Show(bool show, Transform* target)
{
    _worldObject = target;
    SetShown(show);
    updatePos = show;
}

void WorldToUIPanel::ShowOnPos(bool show, const glm::vec3& pos)
{
    SetShown(show);
    // Covers a call made before Start, or a Start that found no main camera.
    if (!_cam)
        _cam = Camera::Main(GetWorld());
    Place(pos);
}

void WorldToUIPanel::Hide()
{
    SetShown(false);
}

void WorldToUIPanel::Place(const glm::vec3& world)
{
    const Camera* camera = _cam.Get();
    RectTransform* panel = UiPanel.Get();
    if (!camera || !panel)
        return;
    currentScreenPos = camera->WorldToScreenPoint(world);
    const Canvas* canvas = panel->GetComponentInParent<Canvas>();
    // Without a canvas, or with a scale that is not positive, 1 keeps the division below defined.
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    // With half sizes 540 and 960, pixel (740, 1160) is (200, 200) from the centre; a canvas scale
    // of 2 makes that (100, 100) before Offset.
    const glm::vec2 fromCentre(currentScreenPos.x - halfWidth, currentScreenPos.y - halfHeight);
    panel->SetAnchoredPosition(Offset + fromCentre / scale);
}
} // namespace tether
