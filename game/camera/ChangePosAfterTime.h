#pragma once
// Puts its object at a set local pose `Time` seconds (scaled) after it is created.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

namespace tether
{
class ChangePosAfterTime final : public Component
{
    TETHER_COMPONENT(ChangePosAfterTime)

public:
    glm::vec3 NewLocalPos{0.0f};
    glm::vec3 NewLocalEulerAngles{0.0f}; // degrees
    float Time = 0.0f;                   // seconds

    static void Describe(Fields<ChangePosAfterTime>& fields);

    void ChangePos();

private:
    void Awake() override;
};
} // namespace tether
