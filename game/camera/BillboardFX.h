#pragma once
// Turns its object to the main camera's orientation every frame, so a flat effect always faces the view.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace tether
{
class BillboardFX final : public Component
{
    TETHER_COMPONENT(BillboardFX)

public:
    Ref<Transform> camTransform;                        // the main camera's, taken on the first frame
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f}; // identity from the first frame on

    static void Describe(Fields<BillboardFX>& fields);

private:
    void Start() override;
    void Update() override;
};
} // namespace tether
