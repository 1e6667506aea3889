#pragma once
// The sun of the scene: one directional light and the soft ambient that fills the shade. The first active
// DirectionalLight is used; with none, the renderer uses these defaults.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tether
{
class DirectionalLight final : public Component
{
    TETHER_COMPONENT(DirectionalLight)

public:
    // World-space direction the light travels (from the light into the scene); need not be unit length.
    // The default comes from the upper left, in front of the balls, so their shadows fall on the walls
    // behind them, down and to the right.
    glm::vec3 Direction{0.35f, -0.6f, 0.72f};
    glm::vec4 Color{1.0f, 0.97f, 0.92f, 1.0f}; // RGB of the light
    float Intensity = 0.6f;                    // multiplies Color
    glm::vec4 Ambient{0.60f, 0.62f, 0.68f,
                      1.0f};     // RGB reaching surfaces that face up; ground-facing ones get less
    float ShadowStrength = 0.5f; // 0 no shadows .. 1 fully dark under a caster
    // The defaults light a face turned to the viewer at about its own colour, a top face a little
    // brighter, and the faces turned away from the light at half to a third of it.

    static void Describe(Fields<DirectionalLight>& fields);
};
} // namespace tether
