#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiDraw.h"

#include <algorithm>

namespace tether
{
void Canvas::Describe(Fields<Canvas>& fields)
{
    fields.Add("ReferenceResolution", &Canvas::ReferenceResolution);
    fields.Add("SortOrder", &Canvas::SortOrder);
}

float Canvas::ScaleFactor() const
{
    const Screen& screen = GetWorld().GetSystem<Screen>();
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f)
        return 1.0f;
    return std::min(static_cast<float>(screen.Width) / ReferenceResolution.x,
                    static_cast<float>(screen.Height) / ReferenceResolution.y);
}

Rect2D Canvas::CanvasRect() const
{
    const Screen& screen = GetWorld().GetSystem<Screen>();
    const float scale = ScaleFactor();
    if (scale <= 0.0f)
        return Rect2D{glm::vec2(0.0f), ReferenceResolution};
    return Rect2D{glm::vec2(0.0f), glm::vec2(static_cast<float>(screen.Width), static_cast<float>(screen.Height)) / scale};
}

bool Canvas::IsRootCanvas() const
{
    for (const GameObject* at = GetGameObject().ParentObject(); at; at = at->ParentObject())
        if (at->GetComponent<Canvas>())
            return false;
    return true;
}

void Canvas::OnEnable()
{
    // The overlay lives exactly as long as this canvas is enabled, so capturing this is safe.
    _overlay = GetWorld().GetSystem<Renderer>().AddOverlay(
        [this](Canvas2D& canvas)
        {
            if (IsRootCanvas())
                DrawCanvas(*this, canvas);
        },
        SortOrder);
}

void Canvas::OnDisable()
{
    if (Renderer* renderer = GetWorld().FindSystem<Renderer>(); renderer && _overlay != 0)
        renderer->RemoveOverlay(_overlay);
    _overlay = 0;
}
} // namespace tether
