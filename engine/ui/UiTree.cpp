#include "engine/ui/UiTree.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace tether
{
namespace
{
// The components of one object that its node reads: the first of each type, as GetComponent finds them.
struct UiParts
{
    const RectTransform* Rect = nullptr;
    const CanvasGroup* Group = nullptr;
    const tether::Image* Image = nullptr;
    const tether::Text* Text = nullptr;
};

template <class T> void Keep(const T*& slot, const Component& component)
{
    if (!slot)
        slot = static_cast<const T*>(&component);
}

// One pass over the object's components by their type names (every one of these types is final and names
// itself once), instead of one pass per type asked for, each comparing run-time type names.
UiParts PartsOf(const GameObject& object)
{
    UiParts parts;
    for (const auto& component : object.Components())
    {
        const std::string_view type = component->TypeName();
        if (type == RectTransform::kTypeName)
            Keep(parts.Rect, *component);
        else if (type == CanvasGroup::kTypeName)
            Keep(parts.Group, *component);
        else if (type == Image::kTypeName)
            Keep(parts.Image, *component);
        else if (type == Text::kTypeName)
            Keep(parts.Text, *component);
    }
    return parts;
}

void ApplyParts(const UiParts& parts, UiNode& node)
{
    node.Image = parts.Image;
    node.Text = parts.Text;
    if (const CanvasGroup* group = parts.Group; group && group->IsEnabled())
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
    ApplyParts(PartsOf(*node.Object), node);
    return node;
}

UiNode ChildNode(const UiNode& parent, GameObject& child)
{
    UiNode node;
    node.Object = &child;
    const UiParts parts = PartsOf(child);
    const RectTransform* rect = parts.Rect;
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
    ApplyParts(parts, node);
    return node;
}

// Visit: bool(const UiNode&), a template so that a walk made here calls its visitor directly.
template <class Visit> void WalkChildren(const UiNode& parent, const Visit& visit)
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

const Canvas* CanvasOn(const GameObject& object)
{
    for (const auto& component : object.Components())
        if (component->TypeName() == Canvas::kTypeName)
            return static_cast<const Canvas*>(component.get());
    return nullptr;
}

// The node of object, a descendant of root (or root itself), root's canvas being the root canvas.
UiNode NodeDownTo(const GameObject& object, const GameObject& root, const Canvas& canvas)
{
    if (&object == &root)
        return RootNode(canvas);
    return ChildNode(NodeDownTo(*object.ParentObject(), root, canvas), const_cast<GameObject&>(object));
}

template <class Visit> void WalkRoot(const Canvas& canvas, const Visit& visit)
{
    if (!canvas.GetGameObject().ActiveInHierarchy())
        return;
    const UiNode root = RootNode(canvas);
    if (visit(root))
        WalkChildren(root, visit);
}

bool IsRaycastTarget(const UiNode& node)
{
    if (const tether::Image* image = node.Image; image && image->IsEnabled() && image->RaycastTarget)
        return true;
    const tether::Text* text = node.Text;
    return text && text->IsEnabled() && text->RaycastTarget;
}
} // namespace

void WalkCanvas(const Canvas& canvas, const std::function<bool(const UiNode&)>& visit)
{
    WalkRoot(canvas, visit);
}

GameObject* TopRaycastTarget(const World& world, const glm::vec2& screenPx)
{
    GameObject* target = nullptr;
    for (Canvas* canvas : RootCanvases(world))
        WalkRoot(*canvas,
                 [&](const UiNode& node)
                 {
                     if (!node.BlocksRaycasts)
                         return false; // nothing below it blocks raycasts either
                     if (node.Screen.Contains(screenPx) && IsRaycastTarget(node))
                         target = node.Object; // later nodes draw on top
                     return true;
                 });
    return target;
}

std::optional<UiNode> FindUiNode(const GameObject& object)
{
    if (!object.ActiveInHierarchy())
        return std::nullopt;
    // The root canvas is the highest Canvas above the object (or on it); the node is then folded from it
    // back down to the object.
    const GameObject* root = nullptr;
    const Canvas* canvas = nullptr;
    for (const GameObject* at = &object; at; at = at->ParentObject())
        if (const Canvas* found = CanvasOn(*at))
        {
            root = at;
            canvas = found;
        }
    if (!canvas || !canvas->IsEnabled())
        return std::nullopt;
    return NodeDownTo(object, *root, *canvas);
}

std::vector<Canvas*> RootCanvases(const World& world)
{
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
            canvases.push_back(canvas);
    // Usually already in order (few canvases, most of one SortOrder): then the sort, and the buffer it
    // allocates, are spared.
    const auto bySortOrder = [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; };
    if (!std::is_sorted(canvases.begin(), canvases.end(), bySortOrder))
        std::stable_sort(canvases.begin(), canvases.end(), bySortOrder);
    return canvases;
}
} // namespace tether
