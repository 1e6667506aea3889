#pragma once
// The sky behind the level: a vertical gradient over the whole game viewport, drawn before everything else,
// and a distance haze toward the same gradient so far walls sit calmly in it. Each environment template
// carries one; the first active Backdrop is drawn. With none, the main camera's BackgroundColor fills the
// screen.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec4.hpp>

namespace tether
{
class Backdrop final : public Component
{
    TETHER_COMPONENT(Backdrop)

public:
    glm::vec4 TopColor{0.55f, 0.80f, 0.98f, 1.0f};    // RGB at the top edge of the viewport
    glm::vec4 BottomColor{0.98f, 0.90f, 0.80f, 1.0f}; // RGB at the bottom edge
    float HazeStart = 0.0f;                           // world units from the camera where the haze begins
    float HazeEnd = 0.0f;    // world units where surfaces have faded into the backdrop; <= HazeStart: no haze
    float HazeAmount = 0.6f; // how far a surface at HazeEnd and beyond fades, 0..1

    static void Describe(Fields<Backdrop>& fields);
};
} // namespace tether
