#pragma once
// Keeps a user-interface object over the screen point of a world object: every late update its
// RectTransform's anchored position is set so that its pivot sits where the main camera shows Target,
// plus Offset. Nothing is placed while there is no target or no main camera.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec2.hpp>

namespace tether
{
class WorldAnchor final : public Component
{
    TETHER_COMPONENT(WorldAnchor)

public:
    Ref<Transform> Target;
    glm::vec2 Offset{0.0f}; // canvas units, added to the target's screen point

    static void Describe(Fields<WorldAnchor>& fields);

    // Places the object now; false when there is no target, camera or RectTransform under a canvas.
    bool Place();

private:
    void LateUpdate() override { Place(); }
};
} // namespace tether
