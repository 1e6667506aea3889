#pragma once
// Keeps a user-interface element over a point or an object of the game world. The element's anchored
// position becomes the world point's screen position measured from the screen's centre (halfWidth and
// halfHeight, taken once on the first frame), plus Offset, so the element is authored anchored at the
// canvas centre. Screen pixels are turned into canvas units by the canvas's scale (1 at 1080x1920).

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tether
{
class Camera;
class RectTransform;
class Text;

class WorldToUIPanel final : public Component
{
    TETHER_COMPONENT(WorldToUIPanel)

public:
    Ref<RectTransform> UiPanel; // the element placed, shown and hidden
    glm::vec2 Offset{0.0f};     // added to the computed position
    Ref<tether::Text> Content;  // not written here

    bool updatePos = false;           // follow _worldObject in every update
    glm::vec3 currentScreenPos{0.0f}; // pixels and depth, the last computed
    float halfWidth = 0.0f;           // pixels, taken on the first frame
    float halfHeight = 0.0f;

    static void Describe(Fields<WorldToUIPanel>& fields);

    // Follows target (show) or stops following and hides the element.
    void Show(bool show, Transform* target);
    // Shows or hides as Show, then places the element once over pos (world); the followed object stays.
    void ShowOnPos(bool show, const glm::vec3& pos);
    // Hides the element; the following goes on while updatePos holds.
    void Hide();

    Transform* WorldObject() const { return _worldObject.Get(); }

private:
    void Start() override;
    void Update() override;
    void Place(const glm::vec3& world);
    void SetShown(bool show);

    Ref<Transform> _worldObject;
    Ref<Camera> _cam;
};
} // namespace tether
