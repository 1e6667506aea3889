// ThrowPlanner: the bot's reading of the scene and its search over throws.
//
// Index
//   ---- Reading the scene ----   walls behind a point, the touch plane, the camera, the model
//   ---- One launch ----          what the rig does with a finger at a point
//   ---- Climbing throws ----     every direction and pull, predicted and scored
//   ---- The yardstick throw ----

#include "app/bot/ThrowPlanner.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/NameTables.h"
#include "game/player/InputManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tether::bot
{
namespace
{
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr float kMemoCell = 0.1f;       // world units: the grid of memoised wall lookups
constexpr float kPredictSeconds = 2.4f; // how far ahead a flight is followed
constexpr int kAngleSteps = 48;         // directions tried, all round
constexpr std::array<float, 4> kPulls{0.55f, 0.7f, 0.85f, 1.0f}; // fractions of the longest pull
constexpr float kFinishBonus = 1000.0f;                          // reaching the finish beats any climb
constexpr float kYardstickRise = 4.0f; // world units per second: below the win threshold of 5

SpecialAreaType KindOf(const InputManager& rig, const Rigidbody& ball)
{
    return &ball == rig.RigidbodyRight.Get() ? rig.RightRbTouchingAreaType() : rig.LeftRbTouchingAreaType();
}

Rigidbody* OtherOf(const InputManager& rig, const Rigidbody& ball)
{
    return &ball == rig.RigidbodyLeft.Get() ? rig.RigidbodyRight.Get() : rig.RigidbodyLeft.Get();
}

PredictedBall Predicted(const Rigidbody& body)
{
    PredictedBall ball;
    ball.Position = body.GetTransform().Position();
    ball.Velocity = body.IsKinematic ? glm::vec3(0.0f) : body.Velocity();
    ball.InverseMass = body.IsKinematic ? 0.0f : 1.0f / body.Mass;
    ball.Drag = body.Drag;
    ball.UseGravity = body.UseGravity;
    return ball;
}
} // namespace

// ---- Reading the scene ----

WallBehind ThrowPlanner::WallAt(const glm::vec3& position) const
{
    WallBehind result;
    const LayerMask walls = LayerMask::GetMask(game::Layers::WALL);
    if (std::optional<RaycastHit> hit = _world.GetSystem<PhysicsWorld>().Raycast(
            position, kForward, InputManager::kStickRayLength, walls))
    {
        result.Wall = hit->Collider;
        if (const Collider* wall = hit->Collider.Get(); wall && wall->CompareTag(game::Tags::SPECIAL_AREA))
            if (const SpecialArea* area = wall->GetComponent<SpecialArea>())
                result.Kind = area->Type;
    }
    return result;
}

const WallBehind& ThrowPlanner::WallAtMemo(const glm::vec3& position)
{
    // Cells of x and y (21 bits each, offset to stay positive) and the depth in tenths (22 bits).
    const auto cell = [](float v, float size)
    { return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / size)) + (1 << 20)); };
    const std::uint64_t key = (cell(position.x, kMemoCell) & 0x1FFFFF) << 43 |
                              (cell(position.y, kMemoCell) & 0x1FFFFF) << 22 |
                              (cell(position.z, 0.1f) & 0x3FFFFF);
    auto found = _memo.find(key);
    if (found != _memo.end())
        return found->second;
    const glm::vec3 centre((std::floor(position.x / kMemoCell) + 0.5f) * kMemoCell,
                           (std::floor(position.y / kMemoCell) + 0.5f) * kMemoCell, position.z);
    return _memo.emplace(key, WallAt(centre)).first->second;
}

bool ThrowPlanner::Wants(const InputManager& rig, const Rigidbody& ball, const WallBehind& wall)
{
    const Collider* collider = wall.Wall.Get();
    return collider && wall.Kind != SpecialAreaType::Lose && rig.CanStickToWall(*collider, ball);
}

std::optional<float> ThrowPlanner::PlaneDepthAt(const glm::vec2& xy) const
{
    const LayerMask input = LayerMask::GetMask(game::Layers::INPUT);
    if (std::optional<RaycastHit> hit =
            _world.GetSystem<PhysicsWorld>().Raycast(glm::vec3(xy, -100.0f), kForward, 200.0f, input))
        return hit->Point.z;
    return std::nullopt;
}

float ThrowPlanner::SurfaceDepthBehind(const glm::vec3& origin) const
{
    const LayerMask surfaces = LayerMask::GetMask(game::Layers::INPUT, game::Layers::DEFAULT);
    const std::optional<RaycastHit> hit =
        _world.GetSystem<PhysicsWorld>().Raycast(origin, kForward, InputManager::kSurfaceRayLength, surfaces);
    return hit ? hit->Point.z : 0.0f;
}

std::optional<glm::vec2> ThrowPlanner::ScreenPoint(const glm::vec3& world) const
{
    const Camera* camera = Camera::Main(_world);
    if (!camera)
        return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const Screen& size = _world.GetSystem<Screen>();
    const float marginX = 0.03f * static_cast<float>(size.Width);
    const float marginY = 0.03f * static_cast<float>(size.Height);
    if (screen.z <= 0.0f || screen.x < marginX || screen.y < marginY ||
        screen.x > static_cast<float>(size.Width) - marginX ||
        screen.y > static_cast<float>(size.Height) - marginY)
        return std::nullopt;
    return glm::vec2(screen);
}

std::optional<glm::vec2> ThrowPlanner::GrabPoint(const InputManager& rig, const Rigidbody& ball) const
{
    const Camera* camera = Camera::Main(_world);
    const Rigidbody* other = OtherOf(rig, ball);
    if (!camera || !other)
        return std::nullopt;
    // The touch collider's radius; aim a little away from the other ball so that its touch collider,
    // when the two overlap, is not met first.
    float radius = 0.3f;
    for (SphereCollider* sphere : ball.GetGameObject().GetComponentsInChildren<SphereCollider>())
        if (sphere->GetGameObject().GetLayer() == LayerMask::NameToLayer(game::Layers::PLAYER_INPUT))
            radius = sphere->ScaledRadius(sphere->GetTransform().LossyScale());
    const glm::vec3 centre = ball.GetTransform().Position();
    glm::vec3 away = centre - other->GetTransform().Position();
    away.z = 0.0f;
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 side(-away.y, away.x, 0.0f);
    const LayerMask touch = LayerMask::GetMask(game::Layers::PLAYER_INPUT);
    PhysicsWorld& physics = _world.GetSystem<PhysicsWorld>();
    for (const glm::vec3& offset : {glm::vec3(0.0f), away * 0.45f, away * 0.75f, side * 0.5f, -side * 0.5f})
    {
        const std::optional<glm::vec2> screen = ScreenPoint(centre + offset * radius);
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
    model.MaxBallsDistance = GameplayConfiguration::Instance()->MaxBallsDistance;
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
    return model;
}

// ---- One launch ----

std::optional<ThrowPlanner::Launch> ThrowPlanner::LaunchFor(const glm::vec3& touch,
                                                            const glm::vec3& anchor) const
{
    Launch launch;
    // The rig holds the ball one unit in front of the surface behind the finger's point.
    launch.Held =
        glm::vec3(touch.x, touch.y,
                  SurfaceDepthBehind(touch - glm::vec3(0.0f, 0.0f, InputManager::kSurfaceRayBack)) - 1.0f);
    launch.Pull = glm::distance(launch.Held, anchor);
    if (!(launch.Pull > 1e-3f))
        return std::nullopt;
    launch.Direction = (anchor - launch.Held) / launch.Pull;
    const GameplayConfiguration& config = *GameplayConfiguration::Instance();
    launch.Force = InputManager::LaunchForce(launch.Pull, config.RigidbodiesMaxDistance, config.MaxForce);
    return launch;
}

// ---- Climbing throws ----

ThrowPlan ThrowPlanner::PlanClimb(InputManager& rig, Rigidbody* held)
{
    ThrowPlan best;
    best.Score = -1e30f;
    Rigidbody* left = rig.RigidbodyLeft.Get();
    Rigidbody* right = rig.RigidbodyRight.Get();
    if (!left || !right)
        return best;
    _memo.clear();
    _memo.reserve(8192);
    const GameplayConfiguration& config = *GameplayConfiguration::Instance();
    const FlightModel model = Model(rig);
    const bool gameplay = GameManager::Instance(_world).GetGameState() == GameState::Gameplay;
    const float higher = std::max(left->GetTransform().Position().y, right->GetTransform().Position().y);
    const int steps = static_cast<int>(kPredictSeconds / model.StepSeconds);

    struct Sample
    {
        glm::vec3 Position;
        float Speed;
        const WallBehind* Wall; // wanted for this ball, or nullptr
    };
    std::vector<Sample> track[2];

    // A first search looks only for climbs (walls from a little below the higher ball up, throws that
    // do not aim down); when it finds none worth making, a second one takes any wall anywhere.
    const auto search = [&](bool climbsOnly)
    {
        const float lowest = climbsOnly ? higher - 1.0f : -1e30f;
        for (Rigidbody* ball : {left, right})
        {
            Rigidbody& anchorBody = *OtherOf(rig, *ball);
            if (held ? ball != held : !rig.CanSelectRigidbody(*ball) || !GrabPoint(rig, *ball))
                continue;
            const glm::vec3 anchor = anchorBody.GetTransform().Position();
            // The leash: for a ball already held it is what the finger has left of it.
            const float grab =
                held ? rig.StartingLength() : glm::distance(ball->GetTransform().Position(), anchor);
            const float leash = grab > config.RigidbodiesMaxDistance ? grab : config.RigidbodiesMaxDistance;
            const std::optional<float> planeZ = PlaneDepthAt(glm::vec2(anchor));
            if (!planeZ)
                continue;
            const float dz = *planeZ - anchor.z;
            const float longest = std::sqrt(std::max(0.0f, leash * leash - dz * dz)) * 0.995f;
            const SpecialAreaType anchorKind = KindOf(rig, anchorBody);
            const bool booster = anchorKind == SpecialAreaType::Booster;
            const bool finish = anchorKind == SpecialAreaType::Finish;

            for (int a = 0; a < kAngleSteps; ++a)
            {
                const float angle = 6.2831853f * static_cast<float>(a) / kAngleSteps;
                const glm::vec2 direction(std::cos(angle), std::sin(angle)); // the way the ball is thrown
                if (climbsOnly && direction.y < -0.35f)
                    continue;
                for (float fraction : kPulls)
                {
                    const float pull = longest * fraction;
                    if (pull < 0.3f)
                        continue;
                    const glm::vec3 touch(glm::vec2(anchor) - direction * pull, *planeZ);
                    if (!ScreenPoint(touch))
                        continue;
                    const std::optional<Launch> launch = LaunchFor(touch, anchor);
                    if (!launch)
                        continue;

                    PredictedBall thrown = Predicted(*ball);
                    PredictedBall other = Predicted(anchorBody);
                    thrown.Position = launch->Held;
                    float force = launch->Force;
                    float mass = ball->Mass;
                    if (finish)
                    {
                        mass = InputManager::kFinishMass;
                        thrown.UseGravity = false;
                        force *= InputManager::kFinishForceFactor * config.YardstickForceModifier;
                    }
                    else if (booster)
                        force *= config.BoosterForceModifier;
                    thrown.InverseMass = 1.0f / mass;
                    thrown.Velocity = glm::vec3(glm::vec2(launch->Direction) * force / mass, 0.0f);
                    if (booster)
                    {
                        other.InverseMass = 1.0f / anchorBody.Mass;
                        other.Velocity =
                            glm::vec3(glm::vec2(launch->Direction) * force / anchorBody.Mass, 0.0f);
                    }
                    PredictedBall& predictedLeft = ball == left ? thrown : other;
                    PredictedBall& predictedRight = ball == left ? other : thrown;

                    // Follow the flight and note, per step, the wall each flying ball could be stuck on.
                    for (auto& t : track)
                        t.clear();
                    for (int k = 0; k < steps; ++k)
                    {
                        model.Step(predictedLeft, predictedRight);
                        for (int which = 0; which < (booster ? 2 : 1); ++which)
                        {
                            const PredictedBall& p = which == 0 ? thrown : other;
                            const Rigidbody& body = which == 0 ? *ball : anchorBody;
                            const WallBehind* wall =
                                p.Position.y >= lowest ? &WallAtMemo(p.Position) : nullptr;
                            track[which].push_back(Sample{p.Position, glm::length(p.Velocity),
                                                          wall && Wants(rig, body, *wall) ? wall : nullptr});
                        }
                        if (k * model.StepSeconds > 0.5f &&
                            thrown.Position.y < std::min(anchor.y, launch->Held.y) - 4.0f)
                            break;
                    }

                    // Every run of steps over one wanted wall is a chance to stick; take its highest inner
                    // point.
                    for (int which = 0; which < (booster ? 2 : 1); ++which)
                    {
                        const std::vector<Sample>& samples = track[which];
                        std::size_t start = 0;
                        while (start < samples.size())
                        {
                            if (!samples[start].Wall)
                            {
                                ++start;
                                continue;
                            }
                            std::size_t end = start;
                            while (end + 1 < samples.size() && samples[end + 1].Wall &&
                                   samples[end + 1].Wall->Wall == samples[start].Wall->Wall)
                                ++end;
                            const std::size_t length = end - start + 1;
                            if (length >= 4)
                            {
                                std::size_t pick = start + 1;
                                for (std::size_t k = start + 1; k < end; ++k)
                                    if (samples[k].Position.y - 0.02f * samples[k].Speed >
                                        samples[pick].Position.y - 0.02f * samples[pick].Speed)
                                        pick = k;
                                const Sample& s = samples[pick];
                                const float climb = s.Position.y - higher;
                                float score = climb +
                                              0.04f * static_cast<float>(std::min<std::size_t>(length, 15)) -
                                              0.1f * static_cast<float>(pick) * model.StepSeconds;
                                if (gameplay && s.Wall->Kind == SpecialAreaType::Finish)
                                    score += kFinishBonus;
                                if (booster && track[1 - which].size() > pick && track[1 - which][pick].Wall)
                                    score += 1.0f; // both balls stick at once
                                if (score > best.Score)
                                {
                                    best.Score = score;
                                    best.Ball = ball;
                                    best.TouchWorld = touch;
                                    best.HeldPosition = launch->Held;
                                    best.Pull = launch->Pull;
                                    best.LaunchSpeed = force / mass;
                                    best.BothThrown = booster;
                                    best.TargetBall = which == 0 ? ball : &anchorBody;
                                    best.Target = s.Wall->Wall;
                                    best.TargetKind = s.Wall->Kind;
                                    best.PressAfter = static_cast<double>(pick + 1) * model.StepSeconds;
                                    best.StickPoint = s.Position;
                                    best.Climb = climb;
                                }
                            }
                            start = end + 1;
                        }
                    }
                }
            }
        }
    };
    search(true);
    if (!best.Ball || best.Climb < 0.25f)
        search(false);
    return best;
}

// ---- The yardstick throw ----

ThrowPlan ThrowPlanner::PlanYardstick(InputManager& rig, Rigidbody* held)
{
    ThrowPlan plan;
    const GameplayConfiguration& config = *GameplayConfiguration::Instance();
    Rigidbody* candidates[2] = {rig.RigidbodyLeft.Get(), rig.RigidbodyRight.Get()};
    // The ball whose anchor sits on the finish makes the yardstick throw; either will do otherwise.
    if (candidates[0] && candidates[1] && KindOf(rig, *candidates[0]) == SpecialAreaType::Finish)
        std::swap(candidates[0], candidates[1]);
    for (Rigidbody* ball : candidates)
    {
        if (!ball || (held ? ball != held : !rig.CanSelectRigidbody(*ball) || !GrabPoint(rig, *ball)))
            continue;
        Rigidbody& anchorBody = *OtherOf(rig, *ball);
        const glm::vec3 anchor = anchorBody.GetTransform().Position();
        const std::optional<float> planeZ = PlaneDepthAt(glm::vec2(anchor));
        if (!planeZ)
            continue;
        const bool finish = KindOf(rig, anchorBody) == SpecialAreaType::Finish;
        const float mass = finish ? InputManager::kFinishMass : ball->Mass;
        const float factor = finish ? InputManager::kFinishForceFactor * config.YardstickForceModifier : 1.0f;
        // Straight up past the anchor, with the longest pull whose rise stays below the win threshold.
        for (float pull = config.RigidbodiesMaxDistance; pull >= 0.3f; pull -= 0.1f)
        {
            const glm::vec3 touch(anchor.x, anchor.y - pull, *planeZ);
            const std::optional<Launch> launch = LaunchFor(touch, anchor);
            if (!launch || !ScreenPoint(touch))
                continue;
            const float rise = launch->Direction.y * launch->Force * factor / mass;
            if (rise > kYardstickRise)
                continue;
            plan.Ball = ball;
            plan.TouchWorld = touch;
            plan.HeldPosition = launch->Held;
            plan.Pull = launch->Pull;
            plan.LaunchSpeed = launch->Force * factor / mass;
            return plan;
        }
    }
    return plan;
}
} // namespace tether::bot
