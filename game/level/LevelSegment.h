#pragma once
// A building block of generated levels. Authored data only: the generator reads it when it stacks
// segments (admits one while its Difficulty fits the budget, switches on one of its Variants, moves its
// InvisibleWalls into the level's container and starts the next segment SegmentHeight higher and
// EndXOffset across).

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace tether
{
class LevelSegment final : public Component
{
    TETHER_COMPONENT(LevelSegment)

public:
    float Difficulty = 0.0f;               // share of the level's difficulty budget
    Ref<GameObject> InvisibleWalls;        // the segment's own invisible walls
    std::vector<Ref<GameObject>> Variants; // alternative contents; one is switched on when placed
    float SegmentHeight = 0.0f;            // world units: the next segment starts this much higher
    float EndXOffset = 0.0f;               // world units: horizontal shift to the next segment's start

    static void Describe(Fields<LevelSegment>& fields);
};
} // namespace tether
