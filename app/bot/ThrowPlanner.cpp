// ThrowPlanner: the bot's reading of the scene for a plan, and the plans themselves.
//
// Index
//   ---- Reading the scene ----   the touch plane, the screen, where a press takes a ball, the model
//   ---- One launch ----          what the rig does with a finger at a point
//   ---- Plans ----               climbing throws (ClimbSearch) and the yardstick throw

#include "app/bot/ThrowPlanner.h"

#include "app/bot/ClimbSearch.h"
#include "app/bot/ScreenView.h"
#include "app/bot/YardstickPlan.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/NameTables.h"
#include "game/objects/FanController.h"
#include "game/player/InputManager.h"
#include "game/player/LaunchRules.h"

#include <glm/geometric.hpp>

namespace tether::bot
{
namespace
{
// The touch plane is found by a ray from this far in front of it (world z), over this length.
constexpr float kPlaneProbeZ = -100.0f;
constexpr float kPlaneProbeLength = 200.0f;
// World units: the radius of a ball's touch collider when the ball has none on layer "PlayerInput".
constexpr float kDefaultTouchRadius = 0.3f;
} // namespace

// ---- Reading the scene ----

std::optional<float> ThrowPlanner::PlaneDepthAt(const glm::vec2& xy) const
{
    if (std::optional<WallSnapshot::ForwardHit> hit =
            _snapshot.CastForward(glm::vec3(xy, kPlaneProbeZ), kPlaneProbeLength, _snapshot.InputMask()))
        return hit->Z;
    return std::nullopt;
}

std::optional<glm::vec2> ThrowPlanner::ScreenPoint(const glm::vec3& world) const
{
    return ScreenPointOn(Camera::Main(_world), world);
}

std::optional<glm::vec2> ThrowPlanner::ScreenPointOn(const Camera* camera, const glm::vec3& world) const
{
    return bot::ScreenPointOn(camera, _world.GetSystem<Screen>(), world);
}

std::optional<glm::vec2> ThrowPlanner::GrabPoint(const InputManager& rig, const Rigidbody& ball) const
{
    return GrabPointWith(Camera::Main(_world), rig, ball);
}

std::optional<glm::vec2> ThrowPlanner::GrabPointWith(const Camera* camera, const InputManager& rig,
                                                     const Rigidbody& ball) const
{
    const Rigidbody* other = rig.OtherBall(ball);
    if (!camera || !other)
        return std::nullopt;
    // The touch collider's radius; aim a little away from the other ball so that its touch collider,
    // when the two overlap, is not met first.
    float radius = kDefaultTouchRadius;
    for (SphereCollider* sphere : ball.GetGameObject().GetComponentsInChildren<SphereCollider>())
        if (sphere->GetGameObject().GetLayer() == LayerMask::NameToLayer(_world, game::Layers::PLAYER_INPUT))
            radius = sphere->ScaledRadius(sphere->GetTransform().LossyScale());
    const glm::vec3 centre = ball.GetTransform().Position();
    glm::vec3 away = centre - other->GetTransform().Position();
    away.z = 0.0f;
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 side(-away.y, away.x, 0.0f);
    const LayerMask touch = LayerMask::GetMask(_world, game::Layers::PLAYER_INPUT);
    PhysicsWorld& physics = _world.GetSystem<PhysicsWorld>();
    for (const glm::vec3& offset : {glm::vec3(0.0f), away * 0.45f, away * 0.75f, side * 0.5f, -side * 0.5f})
    {
        const std::optional<glm::vec2> screen = ScreenPointOn(camera, centre + offset * radius);
        if (!screen)
            continue;
        const std::optional<RaycastHit> hit =
            physics.Raycast(camera->ScreenPointToRay(*screen), InputManager::kPointerRayLength, touch);
        if (hit && hit->Rigidbody.Get() == &ball)
            return screen;
    }
    return std::nullopt;
}

FlightModel ThrowPlanner::Model(const InputManager& rig) const
{
    FlightModel model;
    model.Gravity = _world.GetSystem<PhysicsWorld>().Gravity();
    const Time& time = _world.GetTime();
    model.StepSeconds = time.TimeScale > 0.0f ? time.FixedDeltaTime / time.TimeScale : time.FixedDeltaTime;
    model.MaxBallsDistance = GameplayConfiguration::Instance(_world)->MaxBallsDistance;
    const SpringJoint* joint =
        rig.IsJointBroke() ? nullptr : rig.GetGameObject().GetComponentInChildren<SpringJoint>();
    model.JointIntact = joint != nullptr;
    if (joint)
    {
        model.JointOnLeft = &joint->GetGameObject() == &rig.RigidbodyLeft->GetGameObject();
        model.Spring = joint->Spring;
        model.Damper = joint->Damper;
        model.MinDistance = joint->MinDistance;
        model.MaxDistance = joint->MaxDistance;
    }
    // Each fan's trigger box (unrotated about x and y, as the levels place them), grown by the ball's
    // radius since a ball is listed once it touches the volume.
    const SphereCollider* ballShape = rig.RigidbodyLeft->GetGameObject().GetComponent<SphereCollider>();
    const float radius = ballShape ? ballShape->Radius : 0.0f;
    for (const FanController* fan : _world.FindObjectsOfType<FanController>())
    {
        const BoxCollider* box = fan->GetGameObject().GetComponent<BoxCollider>();
        if (!box || !box->IsTrigger || !box->IsActiveAndEnabled())
            continue;
        const Transform& transform = fan->GetTransform();
        const glm::vec3 center = transform.TransformPoint(box->Center);
        const glm::vec3 half = 0.5f * box->Size * transform.LossyScale();
        const glm::vec2 extent = glm::abs(glm::vec2(transform.TransformDirection(half))) + glm::vec2(radius);
        model.Winds.push_back(WindZone{glm::vec2(center) - extent, glm::vec2(center) + extent,
                                       -fan->WindForce * transform.Right()});
    }
    return model;
}

// ---- One launch ----

std::optional<Launch> ThrowPlanner::LaunchFor(const glm::vec3& touch, const glm::vec3& anchor) const
{
    Launch launch;
    // The rig holds the ball one unit in front of the surface behind the finger's point.
    const std::optional<WallSnapshot::ForwardHit> surface =
        _snapshot.CastForward(touch - glm::vec3(0.0f, 0.0f, InputManager::kSurfaceRayBack),
                              InputManager::kSurfaceRayLength, _snapshot.SurfaceMask());
    launch.Held = glm::vec3(touch.x, touch.y, (surface ? surface->Z : 0.0f) - 1.0f);
    launch.Pull = glm::distance(launch.Held, anchor);
    if (!(launch.Pull > 1e-3f))
        return std::nullopt;
    launch.Direction = (anchor - launch.Held) / launch.Pull;
    const GameplayConfiguration& config = *GameplayConfiguration::Instance(_world);
    launch.Force = LaunchRules::LaunchForce(launch.Pull, config.RigidbodiesMaxDistance, config.MaxForce);
    return launch;
}

// ---- Plans ----

ThrowPlan ThrowPlanner::PlanClimb(InputManager& rig, Rigidbody* held)
{
    return ClimbSearch(*this, rig, held).Plan(_lastClimb);
}

ThrowPlan ThrowPlanner::PlanYardstick(InputManager& rig, Rigidbody* held)
{
    return PlanYardstickThrow(*this, rig, held);
}
} // namespace tether::bot
