#pragma once
// The autoplay bot's choice of a throw. It reads the scene (the rig, the walls, the touch plane, the
// camera) and the game's own numbers (the rig's launch rules, the configuration, gravity, drag, the spring
// joint), predicts the flight of the throws it might make (FlightModel) and looks up which wall lies
// behind each predicted point, with the rig's own sticking rule. The best throw climbs highest, or
// reaches the finish; the bot then makes it through the pointer, as a person would.
//
// A plan is made once per throw, on a snapshot of the scene's static box colliders (WallSnapshot). The
// climbing throws are searched by ClimbSearch, the yardstick's last throw by PlanYardstickThrow; both ask
// the planner what the rig makes of a finger at a point (LaunchFor) and where a press takes a ball.

#include "app/bot/FlightModel.h"
#include "app/bot/WallSnapshot.h"
#include "engine/core/Ref.h"
#include "game/player/SpecialArea.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace tether
{
class Camera;
} // namespace tether

namespace tether::bot
{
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

// The last climb plan and everything the search read to make it, so that a plan asked again of the same
// scene is not searched again: a press that missed its ball is planned anew with the rig where it was
// (while the camera may still move). The search is the same when all it reads is, and it then asks the
// same points of the screen.
struct ClimbMemo
{
    // Whether the camera showed a finger's point, as the search asked it: the one reading that changes while
    // the camera moves, and one that changes the search only where its answer does.
    struct OnScreen
    {
        glm::vec3 Touch{0.0f};
        bool Shown = false;
    };

    std::vector<std::uint8_t> Inputs; // empty: nothing kept
    std::vector<OnScreen> Asked;      // in the order asked
    ThrowPlan Plan;
    // What the plan's handles resolved to when it was made: a handle gone since means another scene.
    const Rigidbody* Ball = nullptr;
    const Rigidbody* TargetBall = nullptr;
    const Collider* Target = nullptr;
};

// What the rig makes of a finger held at a point of the touch plane.
struct Launch
{
    glm::vec3 Held{0.0f};      // where the held ball is put
    glm::vec3 Direction{0.0f}; // unit, from the held ball to the anchor
    float Pull = 0.0f;         // world units between them
    float Force = 0.0f;        // the base impulse, before the anchor's area changes it
};

class ThrowPlanner
{
public:
    static constexpr float kShortestPull = 0.3f; // world units: no plan pulls a ball less far than this

    explicit ThrowPlanner(World& world) : _world(world), _snapshot(world) {}

    // The best climbing throw for the rig as it rests now; an empty plan when no ball can be taken.
    // With `held`, only that ball, already in the finger, is considered.
    ThrowPlan PlanClimb(InputManager& rig, Rigidbody* held = nullptr);
    // The yardstick's last throw: gentle enough that its rise is below the win threshold at once.
    ThrowPlan PlanYardstick(InputManager& rig, Rigidbody* held = nullptr);

    // The wall a stick-now ray from `position` hits now: from the last plan's snapshot while that still
    // holds (the walls of a throw's flight are the ones it was planned on), otherwise from the physics
    // world.
    WallBehind WallAt(const glm::vec3& position) const { return _snapshot.WallAt(position); }
    // A screen point (pixels) where a press takes `ball` (the camera ray meets its touch collider first).
    std::optional<glm::vec2> GrabPoint(const InputManager& rig, const Rigidbody& ball) const;
    // Where the main camera shows `world`, when that is on screen (pixels).
    std::optional<glm::vec2> ScreenPoint(const glm::vec3& world) const;

    // ---- For the searches ----
    World& GetWorld() const { return _world; }
    // Brings the wall snapshot up to date for a plan with `rig`.
    void TakeSnapshot(const InputManager& rig) { _snapshot.Take(rig); }
    const WallSnapshot& Snapshot() const { return _snapshot; }
    FlightModel Model(const InputManager& rig) const;
    // The launch the rig makes when the finger holds the ball at `touch` and lets go, with the other ball
    // at `anchor`; empty when the release would be on the anchor.
    std::optional<Launch> LaunchFor(const glm::vec3& touch, const glm::vec3& anchor) const;
    // The depth (z) of the touch plane's front at xy.
    std::optional<float> PlaneDepthAt(const glm::vec2& xy) const;
    std::optional<glm::vec2> ScreenPointOn(const Camera* camera, const glm::vec3& world) const;
    std::optional<glm::vec2> GrabPointWith(const Camera* camera, const InputManager& rig,
                                           const Rigidbody& ball) const;

private:
    World& _world;
    WallSnapshot _snapshot;
    ClimbMemo _lastClimb;
};
} // namespace tether::bot
