#pragma once
// The layout of a canvas's tree, shared by the drawing, the pointer routing and every query of a screen
// rectangle: one walk from a root canvas down, in drawing order (a parent before its children, earlier
// siblings before later ones, so later ones are on top).
//
// Per object: its rectangle in its parent's canvas units (RectTransform, or the parent's rectangle), the
// Transform's local x/y scale about the pivot, and the canvas groups above it (alpha multiplies,
// interactable and blocks-raycasts must hold all the way down). Inactive objects are skipped with their
// children.

#include "engine/render/Canvas2D.h"

#include <glm/vec2.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace tether
{
class Canvas;
class GameObject;
class Image;
class Text;
class World;

struct UiNode
{
    GameObject* Object = nullptr;
    const tether::Image* Image = nullptr; // the object's Image, if any (enabled or not)
    const tether::Text* Text = nullptr;   // the object's Text, if any (enabled or not)
    Rect2D Local;                         // canvas units, in the parent's unscaled frame
    glm::vec2 Pivot{0.5f};                // fraction of Local
    Rect2D Screen;                        // screen pixels, bottom-left origin
    glm::vec2 Scale{1.0f};                // screen pixels per canvas unit of Local, per axis
    glm::vec2 Offset{0.0f};               // screen = Offset + Scale * point in Local's frame
    float Alpha = 1.0f;                   // product of the canvas groups' alphas from the canvas down
    bool Interactable = true;             // every canvas group from the canvas down is interactable
    bool BlocksRaycasts = true;           // every canvas group from the canvas down blocks raycasts
};

// Visits every active object of the canvas's tree in drawing order, the canvas's own object first.
// Returning false from visit skips the object's children.
void WalkCanvas(const Canvas& canvas, const std::function<bool(const UiNode&)>& visit);

// The topmost raycast target under a point (screen pixels, bottom-left origin) of the world's root canvases:
// the last object in drawing order with an enabled Image or Text that is a raycast target, under canvas
// groups that all block raycasts; nullptr when there is none.
GameObject* TopRaycastTarget(const World& world, const glm::vec2& screenPx);

// The node of one object, computed up through its parents; nullopt when it is not active under a root
// canvas.
std::optional<UiNode> FindUiNode(const GameObject& object);

// The root canvases of a world whose objects are active, in drawing order (SortOrder, then creation).
std::vector<Canvas*> RootCanvases(const World& world);
} // namespace tether
