// LaunchRules: the rig's launch, leash, sticking and yardstick rules.

#include "game/player/LaunchRules.h"

#include "engine/physics/Collider.h"
#include "game/core/NameTables.h"
#include "game/util/MathHelper.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace tether
{
// ---- The launch ----

float LaunchRules::LaunchForce(float distance, float maxDistance, float maxForce)
{
    // The force grows linearly up to maxDistance and at half that slope beyond it, meeting at
    // maxForce, so there is no jump and no upper cap. With maxDistance 4 and maxForce 10, a pull
    // of 2 gives 5, 4 gives 10 and 6 gives 12.5. Both branches divide by maxDistance, so it must
    // be above zero.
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

std::optional<LaunchPlan> LaunchRules::PlanLaunch(const glm::vec3& thrown, const glm::vec3& anchor,
                                                  SpecialAreaType anchorArea, float maxDistance,
                                                  float maxForce, float boosterModifier,
                                                  float yardstickModifier)
{
    const float distance = glm::distance(thrown, anchor);
    // Coinciding balls give no direction to throw in. The negated comparison also catches NaN,
    // which a plain distance <= 0 would let through.
    if (!(distance > 0.0f) || !std::isfinite(distance))
        return std::nullopt;
    LaunchPlan plan;
    plan.Direction = MathHelper::DirectionTo(thrown, anchor);
    const float force = LaunchForce(distance, maxDistance, maxForce);
    plan.Impulse = LaunchImpulse(anchorArea, force, boosterModifier, yardstickModifier);
    plan.Yardstick = IsYardstickLaunch(anchorArea);
    plan.Both = ThrowsBoth(anchorArea);
    return plan;
}

// ---- Holding ----

float LaunchRules::LeashLength(float grabDistance, float maxDistance)
{
    // A ball grabbed beyond maxDistance keeps its current distance as the leash, so the grab
    // itself does not shorten it: with maxDistance 4, a grab at 6 gives 6 and a grab at 3 gives 4.
    return grabDistance > maxDistance ? grabDistance : maxDistance;
}

// ---- Walls ----

SpecialAreaType LaunchRules::AreaKindOf(const Collider& wall)
{
    // Tag and component are both needed; a wall with just one of them counts as plain.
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
        // None, Booster and Finish land here, as does any kind without its own case, so either
        // ball sticks.
        default:
            return true;
    }
}

bool LaunchRules::OpensYardstick(SpecialAreaType area, GameState state)
{
    return area == SpecialAreaType::Finish && state == GameState::Gameplay;
}
} // namespace tether
