#pragma once
// The generator's difficulty over the level number, and the range of level heights.

#include "engine/assets/Curve.h"
#include "game/core/Configuration.h"

#include <glm/vec2.hpp>

namespace tether
{
class World;

class DifficultyConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "DifficultyConfiguration";

    glm::vec2 LevelHeight{0.0f};  // world units: x = minimum, y = maximum target height of a generated level
    Curve DifficultyCurve;        // difficulty over the normalised level number
    float MaxDifficulty = 0.0f;   // scale of the curve's output
    int MaxDifficultyOnLevel = 0; // the level at which the curve's input reaches 1

    static void Describe(Fields<DifficultyConfiguration>& fields);

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static DifficultyConfiguration* Instance(World& world) { return Cached<DifficultyConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<DifficultyConfiguration> asset)
    {
        Store(world, std::move(asset));
    }

    // DifficultyCurve at level / MaxDifficultyOnLevel (single precision, not clamped), times MaxDifficulty.
    // With MaxDifficultyOnLevel 0 the curve is read at 1.
    float GetDifficultyOnLevel(int level) const;
};
} // namespace tether
