#pragma once
// The tuning of play. No construction defaults: every value comes from the authored asset.

#include "engine/assets/Curve.h"
#include "game/core/Configuration.h"

#include <glm/vec4.hpp>

namespace tether
{
class World;

class GameplayConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "GameplayConfiguration";

    bool DEBUG_LEVEL = false;             // play a level placed in the scene by hand, if there is one
    float RigidbodiesMaxDistance = 0.0f;  // world units: the drag range, and the launch force's reference
    float MaxForce = 0.0f;                // launch force at a drag of RigidbodiesMaxDistance
    float BoosterForceModifier = 0.0f;    // launch force multiplier with the resting ball on a booster
    float YardstickForceModifier = 0.0f;  // launch force multiplier of the yardstick throw (on top of 5)
    float MaxBallsDistance = 0.0f;        // world units (x-y): a free ball this far away is held still
    bool UseSlowMo = false;               // slow motion after a launch
    float SlowMoThreshold = 0.0f;         // world units per second: launched-ball speed that starts it
    float PlayerStuckWatchdogTime = 0.0f; // seconds a launched ball may fly with no wall ahead to stick to
    int ChangeEnviroEveryLevels = 0;      // levels per environment
    glm::vec4 RopeStretchColor{0.0f};     // RGBA: rope colour at full stretch
    Curve AdHighlightAnimCurve;           // ease of the scale highlights

    static void Describe(Fields<GameplayConfiguration>& fields);

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static GameplayConfiguration* Instance(World& world) { return Cached<GameplayConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<GameplayConfiguration> asset)
    {
        Store(world, std::move(asset));
    }

    // Authoring and debug action (`tether --clear-data`): deletes the save file and every preference,
    // then logs "All data cleared!". Needs no loaded asset.
    // False (each failure logged) when something could not be removed; "All data cleared!" only when
    // everything is gone.
    static bool ClearAllGameFiles(World& world);
};
} // namespace tether
