#pragma once
// Marks a wall collider as a special area: a wall that accepts only one of the balls, none of them, throws
// both balls on the next launch, or opens the yardstick. The area sits on the scene object of a collider
// on layer "Wall" tagged "SpecialArea"; a wall collider without that tag is a plain wall.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <cstdint>

namespace tether
{
// What a wall does to the ball that sticks on it and to the launch anchored there.
TETHER_ENUM(SpecialAreaType, std::int32_t,
            None = 0,      // a plain wall, or a ball just taken by a grab
            LeftOnly = 1,  // the left ball only; the right one is refused
            RightOnly = 2, // the right ball only; the left one is refused
            Booster = 3,   // both may stick; a launch anchored here throws both balls
            NonSticky = 4, // neither ball may stick
            Lose = 5,      // both may stick; recorded like any other kind, no rule of its own in the rig
            Finish = 6)    // both may stick; sticking here during Gameplay opens the yardstick

class SpecialArea final : public Component
{
    TETHER_COMPONENT(SpecialArea)

public:
    SpecialAreaType Type = SpecialAreaType::None;

    static void Describe(Fields<SpecialArea>& fields);
};
} // namespace tether
