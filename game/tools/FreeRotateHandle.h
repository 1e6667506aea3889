#pragma once
// Pins its object's world rotation to the one it had when enabled, while its parent turns.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/gtc/quaternion.hpp>

namespace tether
{
class FreeRotateHandle final : public Component
{
    TETHER_COMPONENT(FreeRotateHandle)

public:
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f}; // world rotation recorded when enabled

    static void Describe(Fields<FreeRotateHandle>&) {}

private:
    void OnEnable() override;
    void Update() override;
};
} // namespace tether
