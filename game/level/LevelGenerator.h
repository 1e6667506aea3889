#pragma once
// Builds the levels past the authored list: the empty level shell (LevelsConfiguration::EmptyLevelManager)
// filled with a random stack of level segments (AllSegments) up to a random target height
// (DifficultyConfiguration::LevelHeight), under the difficulty budget of the level number; one random
// variant of each segment is shown, the segments' invisible walls join the level's container and the
// finish goes above the top. Nothing is kept between calls: the same level number generates anew.

#include "game/core/SingletonBehaviour.h"

namespace tether
{
class LevelManager;
class LevelSegment;
class World;

class LevelGenerator final : public SingletonBehaviour<LevelGenerator>
{
    TETHER_COMPONENT(LevelGenerator)

public:
    // A new level for the 0-based progress level, live in the scene.
    LevelManager& GenerateLevel(int level);

    // The segment on the root of each template of AllSegments, in their order. Throws LoadError naming
    // the template file and the JSON pointer of the fault for a template without a LevelSegment on its
    // root or with a SegmentHeight of 0 or less (the stacking loop would never end).
    // Read on the first generated level, not at start-up (no authored level needs them): a bad segment
    // ends the run there with its message.
    static std::vector<const LevelSegment*> LoadSegments(World& world);
};
} // namespace tether
