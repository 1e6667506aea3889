#pragma once
// Builds the levels past the authored list. For now a generated level is the empty level shell
// (LevelsConfiguration::EmptyLevelManager) with nothing in it yet.

#include "game/core/SingletonBehaviour.h"

namespace tether
{
class LevelManager;

class LevelGenerator final : public SingletonBehaviour<LevelGenerator>
{
    TETHER_COMPONENT(LevelGenerator)

public:
    // A new level for the 0-based progress level, live in the scene.
    LevelManager& GenerateLevel(int level);
};
} // namespace tether
