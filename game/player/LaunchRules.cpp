// LaunchRules: the rig's launch, leash, sticking and yardstick rules.

#include "game/player/LaunchRules.h"

#include "engine/physics/Collider.h"
#include "game/core/NameTables.h"

namespace tether
{
// ---- The launch ----

float LaunchRules::LaunchForce(float distance, float maxDistance, float maxForce)
{
    if (distance <= maxDistance)
        return maxForce * distance / maxDistance;
    return maxForce + maxForce * (distance - maxDistance) / (2.0f * maxDistance);
}

bool LaunchRules::ThrowsBoth(SpecialAreaType anchorArea)
{
    return anchorArea == SpecialAreaType::Booster;
}

bool LaunchRules::IsYardstickLaunch(SpecialAreaType anchorArea)
{
    return anchorArea == SpecialAreaType::Finish;
}

float LaunchRules::LaunchImpulse(SpecialAreaType anchorArea, float force, float boosterModifier,
                                 float yardstickModifier)
{
    if (IsYardstickLaunch(anchorArea))
        return force * kFinishForceFactor * yardstickModifier;
    if (ThrowsBoth(anchorArea))
        return force * boosterModifier;
    return force;
}

// ---- Holding ----

float LaunchRules::LeashLength(float grabDistance, float maxDistance)
{
    return grabDistance > maxDistance ? grabDistance : maxDistance;
}

// ---- Walls ----

SpecialAreaType LaunchRules::AreaKindOf(const Collider& wall)
{
    if (wall.CompareTag(game::Tags::SPECIAL_AREA))
        if (const SpecialArea* area = wall.GetComponent<SpecialArea>())
            return area->Type;
    return SpecialAreaType::None;
}

bool LaunchRules::AreaTakesBall(SpecialAreaType area, RigBall ball)
{
    switch (area)
    {
        case SpecialAreaType::LeftOnly:
            return ball == RigBall::Left;
        case SpecialAreaType::RightOnly:
            return ball == RigBall::Right;
        case SpecialAreaType::NonSticky:
            return false;
        default:
            return true;
    }
}

bool LaunchRules::OpensYardstick(SpecialAreaType area, GameState state)
{
    return area == SpecialAreaType::Finish && state == GameState::Gameplay;
}
} // namespace tether
