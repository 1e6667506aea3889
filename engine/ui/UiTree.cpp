#include "engine/ui/UiTree.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace tether
{
namespace
{
void ApplyGroup(const GameObject& object, UiNode& node)
{
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->IsEnabled())
    {
        node.Alpha *= group->Alpha;
        node.Interactable = node.Interactable && group->Interactable;
        node.BlocksRaycasts = node.BlocksRaycasts && group->BlocksRaycasts;
    }
}

void UpdateScreenRect(UiNode& node)
{
    const glm::vec2 a = node.Offset + node.Scale * node.Local.Position;
    const glm::vec2 b = node.Offset + node.Scale * (node.Local.Position + node.Local.Size);
    const glm::vec2 low = glm::min(a, b);
    node.Screen = Rect2D{low, glm::max(a, b) - low};
}

UiNode RootNode(const Canvas& canvas)
{
    UiNode node;
    node.Object = &canvas.GetGameObject();
    node.Local = canvas.CanvasRect();
    node.Scale = glm::vec2(canvas.ScaleFactor());
    node.Offset = glm::vec2(0.0f);
    UpdateScreenRect(node);
    ApplyGroup(*node.Object, node);
    return node;
}

UiNode ChildNode(const UiNode& parent, GameObject& child)
{
    UiNode node;
    node.Object = &child;
    const RectTransform* rect = child.GetComponent<RectTransform>();
    node.Local = rect ? rect->LayoutIn(parent.Local) : parent.Local;
    node.Pivot = rect ? rect->Pivot : glm::vec2(0.5f);
    // The Transform's scale shrinks or grows the object and its children about its pivot.
    const glm::vec2 scale(child.GetTransform().LocalScale());
    const glm::vec2 pivotAt = node.Local.Position + node.Local.Size * node.Pivot;
    node.Scale = parent.Scale * scale;
    node.Offset = parent.Offset + parent.Scale * (glm::vec2(1.0f) - scale) * pivotAt;
    UpdateScreenRect(node);
    node.Alpha = parent.Alpha;
    node.Interactable = parent.Interactable;
    node.BlocksRaycasts = parent.BlocksRaycasts;
    ApplyGroup(child, node);
    return node;
}

void WalkChildren(const UiNode& parent, const std::function<bool(const UiNode&)>& visit)
{
    const GameObject& object = *parent.Object;
    for (int i = 0, n = object.ChildCount(); i < n; ++i)
    {
        GameObject& child = object.Child(i);
        if (!child.ActiveInHierarchy())
            continue;
        const UiNode node = ChildNode(parent, child);
        if (visit(node))
            WalkChildren(node, visit);
    }
}
} // namespace

void WalkCanvas(const Canvas& canvas, const std::function<bool(const UiNode&)>& visit)
{
    if (!canvas.GetGameObject().ActiveInHierarchy())
        return;
    const UiNode root = RootNode(canvas);
    if (visit(root))
        WalkChildren(root, visit);
}

std::optional<UiNode> FindUiNode(const GameObject& object)
{
    if (!object.ActiveInHierarchy())
        return std::nullopt;
    // The chain from the object up to its root canvas, then folded back down.
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* at = &object; at; at = at->ParentObject())
    {
        chain.push_back(at);
        if (const Canvas* found = at->GetComponent<Canvas>(); found && found->IsRootCanvas())
        {
            canvas = found;
            break;
        }
    }
    if (!canvas || !canvas->IsEnabled())
        return std::nullopt;
    UiNode node = RootNode(*canvas);
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        node = ChildNode(node, const_cast<GameObject&>(**it));
    return node;
}

std::vector<Canvas*> RootCanvases(const World& world)
{
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    return canvases;
}
} // namespace tether
