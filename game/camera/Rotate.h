#pragma once
// Spins its object about its own local axes at a constant rate of scaled time.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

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
};
} // namespace tether
