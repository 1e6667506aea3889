// PlanYardstickThrow: the yardstick's gentle throw straight up.

#include "app/bot/YardstickPlan.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/GameplayConfiguration.h"
#include "game/player/InputManager.h"
#include "game/player/LaunchRules.h"

#include <utility>

namespace tether::bot
{
namespace
{
constexpr float kYardstickRise = 4.0f; // world units per second: below the win threshold of 5
constexpr float kPullStep = 0.1f;      // world units: the pulls tried, longest first
} // namespace

ThrowPlan PlanYardstickThrow(ThrowPlanner& planner, InputManager& rig, Rigidbody* held)
{
    ThrowPlan plan;
    planner.TakeSnapshot(rig);
    const Camera* camera = Camera::Main(planner.GetWorld());
    const GameplayConfiguration& config = *GameplayConfiguration::Instance(planner.GetWorld());
    Rigidbody* candidates[2] = {rig.RigidbodyLeft.Get(), rig.RigidbodyRight.Get()};
    // The ball whose anchor sits on the finish makes the yardstick throw; either will do otherwise.
    if (candidates[0] && candidates[1] &&
        LaunchRules::IsYardstickLaunch(rig.TouchingAreaTypeOf(*candidates[0])))
        std::swap(candidates[0], candidates[1]);
    for (Rigidbody* ball : candidates)
    {
        if (!ball || (held ? ball != held
                           : !rig.CanSelectRigidbody(*ball) || !planner.GrabPointWith(camera, rig, *ball)))
            continue;
        Rigidbody& anchorBody = *rig.OtherBall(*ball);
        const glm::vec3 anchor = anchorBody.GetTransform().Position();
        const std::optional<float> planeZ = planner.PlaneDepthAt(glm::vec2(anchor));
        if (!planeZ)
            continue;
        // Only the finish's launch is reckoned with here; an anchor elsewhere gives the plain impulse.
        const SpecialAreaType anchorArea = rig.TouchingAreaTypeOf(anchorBody);
        const bool finish = LaunchRules::IsYardstickLaunch(anchorArea);
        const float mass = finish ? LaunchRules::kFinishMass : ball->Mass;
        // Straight up past the anchor, with the longest pull whose rise stays below the win threshold.
        for (float pull = config.RigidbodiesMaxDistance; pull >= ThrowPlanner::kShortestPull;
             pull -= kPullStep)
        {
            const glm::vec3 touch(anchor.x, anchor.y - pull, *planeZ);
            const std::optional<Launch> launch = planner.LaunchFor(touch, anchor);
            if (!launch || !planner.ScreenPointOn(camera, touch))
                continue;
            const float impulse =
                finish ? LaunchRules::LaunchImpulse(anchorArea, launch->Force, config.BoosterForceModifier,
                                                    config.YardstickForceModifier)
                       : launch->Force;
            const float rise = launch->Direction.y * impulse / mass;
            if (rise > kYardstickRise)
                continue;
            plan.Ball = ball;
            plan.TouchWorld = touch;
            plan.HeldPosition = launch->Held;
            plan.Pull = launch->Pull;
            plan.LaunchSpeed = impulse / mass;
            return plan;
        }
    }
    return plan;
}
} // namespace tether::bot
