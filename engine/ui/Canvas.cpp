/*
 * Converts between screen pixels and canvas units, and gets root canvases drawn. Enabling a canvas
 * requests the world's CanvasOverlay system, which registers a single renderer callback that draws
 * the root canvases.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiTree.h"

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
    // With a 1080x1920 reference on a 1080x2400 screen the ratios are 1 and 1.25; the smaller, 1,
    // wins and CanvasRect becomes 1080x2400 units.
    return std::min(static_cast<float>(screen.Width) / ReferenceResolution.x,
                    static_cast<float>(screen.Height) / ReferenceResolution.y);
}

Rect2D Canvas::CanvasRect() const
{
    const Screen& screen = GetWorld().GetSystem<Screen>();
    const float scale = ScaleFactor();
    // A screen with a zero side gives scale 0; the reference size stands in to avoid dividing by
    // it.
    if (scale <= 0.0f)
        return Rect2D{glm::vec2(0.0f), ReferenceResolution};
    return Rect2D{glm::vec2(0.0f),
                  glm::vec2(static_cast<float>(screen.Width), static_cast<float>(screen.Height)) / scale};
}

bool Canvas::IsRootCanvas() const
{
    // The search starts at the parent and ignores whether a canvas found there is enabled, so a
    // disabled one still makes this canvas nested.
    for (const GameObject* at = GetGameObject().ParentObject(); at; at = at->ParentObject())
        if (at->GetComponent<Canvas>())
            return false;
    return true;
}

namespace
{
// One overlay draws every root canvas of the world, in the same order as the pointer routing sees them.
class CanvasOverlay final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::CanvasOverlay;
    explicit CanvasOverlay(World& world) : _world(world)
    {
        _overlay = world.GetSystem<Renderer>().AddOverlay(
            [&world](Canvas2D& out)
            {
                for (const Canvas* canvas : RootCanvases(world))
                    DrawCanvas(*canvas, out);
            });
    }
    ~CanvasOverlay() override
    {
        // The renderer may have been replaced meanwhile (the window's takes the overlays over).
        if (Renderer* renderer = _world.FindSystem<Renderer>())
            renderer->RemoveOverlay(_overlay);
    }

private:
    World& _world;
    int _overlay = 0;
};
} // namespace

void Canvas::OnEnable()
{
    // The result is unused: the call matters because it creates the overlay on first use.
    GetWorld().GetSystem<CanvasOverlay>();
}

} // namespace tether
