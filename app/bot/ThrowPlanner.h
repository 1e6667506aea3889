#pragma once
// The autoplay bot's choice of a throw. It reads the scene (the rig, the walls, the touch plane, the
// camera) and the game's own numbers (the launch formula, the configuration, gravity, drag, the spring
// joint), predicts the flight of every throw it might make (FlightModel) and asks the physics world
// which wall lies behind each predicted point, with the rig's own sticking rule. The best throw climbs
// highest, or reaches the finish; the bot then makes it through the pointer, as a person would.

#include "app/bot/FlightModel.h"
#include "engine/core/Ref.h"
#include "game/player/SpecialArea.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace tether
{
class Collider;
class InputManager;
class Rigidbody;
class World;
} // namespace tether

namespace tether::bot
{
// The wall a stick-now ray from a point would hit (empty Wall: none).
struct WallBehind
{
    Ref<Collider> Wall;
    SpecialAreaType Kind = SpecialAreaType::None; // None for a plain wall
};

struct ThrowPlan
{
    Ref<Rigidbody> Ball;          // the ball to grab and throw; empty: no throw
    glm::vec3 TouchWorld{0.0f};   // the finger's point on the touch plane while holding
    glm::vec3 HeldPosition{0.0f}; // where the rig puts the held ball for that finger
    float Pull = 0.0f;            // the release distance between the balls, as the launch measures it
    float LaunchSpeed = 0.0f;     // of the thrown ball, world units per second
    bool BothThrown = false;      // a launch anchored on a booster throws both balls

    // The stick the flight aims for. Empty Target: nothing in reach; the bot watches for any wall.
    Ref<Rigidbody> TargetBall;
    Ref<Collider> Target;
    SpecialAreaType TargetKind = SpecialAreaType::None;
    double PressAfter = 0.0; // game seconds after the release
    glm::vec3 StickPoint{0.0f};
    float Climb = 0.0f; // the stick's height above the higher ball now
    float Score = 0.0f;
};

class ThrowPlanner
{
public:
    explicit ThrowPlanner(World& world) : _world(world) {}

    // The best climbing throw for the rig as it rests now; an empty plan when no ball can be taken.
    // With `held`, only that ball, already in the finger, is considered.
    ThrowPlan PlanClimb(InputManager& rig, Rigidbody* held = nullptr);
    // The yardstick's last throw: gentle enough that its rise is below the win threshold at once.
    ThrowPlan PlanYardstick(InputManager& rig, Rigidbody* held = nullptr);

    // The wall a stick-now ray from `position` hits now (not memoised).
    WallBehind WallAt(const glm::vec3& position) const;
    // Whether the bot wants `ball` stuck on this wall: the rig takes it there and it is no Lose area.
    static bool Wants(const InputManager& rig, const Rigidbody& ball, const WallBehind& wall);
    // A screen point (pixels) where a press takes `ball` (the camera ray meets its touch collider first).
    std::optional<glm::vec2> GrabPoint(const InputManager& rig, const Rigidbody& ball) const;
    std::optional<glm::vec2> ScreenPoint(const glm::vec3& world) const;

    FlightModel Model(const InputManager& rig) const;

private:
    struct Launch
    {
        glm::vec3 Held{0.0f};
        glm::vec3 Direction{0.0f};
        float Pull = 0.0f;
        float Force = 0.0f; // the base impulse, before the anchor's area changes it
    };
    // The launch a finger at `touch` gives, as the rig would compute it; empty for a zero-length pull.
    std::optional<Launch> LaunchFor(const glm::vec3& touch, const glm::vec3& anchor) const;
    std::optional<float> PlaneDepthAt(const glm::vec2& xy) const;
    float SurfaceDepthBehind(const glm::vec3& origin) const;
    const WallBehind& WallAtMemo(const glm::vec3& position);

    World& _world;
    std::unordered_map<std::uint64_t, WallBehind> _memo; // by grid cell, lookups only; refilled per plan
};
} // namespace tether::bot
