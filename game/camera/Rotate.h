#pragma once
// Spins its object about its own local axes at a constant rate of scaled time.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tether
{
class Rotate final : public Component
{
    TETHER_COMPONENT(Rotate)

public:
    float speed = 1.0f;
    glm::vec3 eulerAngles{0.0f}; // degrees per second at speed 1

    static void Describe(Fields<Rotate>& fields);

private:
    void Update() override;

    // The turn of one frame, worked out again only when the frame's step of angles changes (speed,
    // eulerAngles and the frame time are steady as a rule).
    bool _hasTurn = false;
    glm::vec3 _stepDegrees{0.0f};
    glm::quat _turn{1.0f, 0.0f, 0.0f, 0.0f};
};
} // namespace tether
