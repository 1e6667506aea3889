#pragma once
// The generator's difficulty over the level number, and the range of level heights.

#include "engine/assets/Curve.h"
#include "game/core/Configuration.h"

#include <glm/vec2.hpp>

namespace tether
{
class DifficultyConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "DifficultyConfiguration";

    glm::vec2 LevelHeight{0.0f};  // world units: x = minimum, y = maximum target height of a generated level
    Curve DifficultyCurve;        // difficulty over the normalised level number
    float MaxDifficulty = 0.0f;   // scale of the curve's output
    int MaxDifficultyOnLevel = 0; // the level at which the curve's input reaches 1

    static void Describe(Fields<DifficultyConfiguration>& fields);

    static DifficultyConfiguration* Instance() { return Cached(_instance); }
    static void SetInstance(std::shared_ptr<DifficultyConfiguration> asset) { _instance = std::move(asset); }

    // DifficultyCurve at level / MaxDifficultyOnLevel (single precision, not clamped), times MaxDifficulty.
    // With MaxDifficultyOnLevel 0 the curve is read at 1.
    float GetDifficultyOnLevel(int level) const;

private:
    static inline std::shared_ptr<DifficultyConfiguration> _instance;
};
} // namespace tether
