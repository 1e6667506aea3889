#pragma once
// The autoplay bot's choice of a throw. It reads the scene (the rig, the walls, the touch plane, the
// camera) and the game's own numbers (the launch formula, the configuration, gravity, drag, the spring
// joint), predicts the flight of the throws it might make (FlightModel) and looks up which wall lies
// behind each predicted point, with the rig's own sticking rule. The best throw climbs highest, or
// reaches the finish; the bot then makes it through the pointer, as a person would.
//
// A plan is made once per throw, on a snapshot of the scene's static box colliders: the search's many
// "what is straight ahead of this point" questions are box tests instead of physics queries. The
// snapshot is kept while no collider comes or goes and its boxes stay where they were (a level's walls do
// not move); layers holding a collider a box cannot stand for (one on a moving body, or of another shape)
// are still asked of the physics world. The search runs coarse to fine: a coarse grid of directions and
// pulls, then the fine grid around the best coarse throws; each flight is cut short once the energy it
// has left cannot lift it to a better stick than the best found.

#include "app/bot/FlightModel.h"
#include "engine/core/Ref.h"
#include "game/player/SpecialArea.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tether
{
class BoxCollider;
class Camera;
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

    // The wall a stick-now ray from `position` hits now: from the last plan's snapshot while that still
    // holds (the walls of a throw's flight are the ones it was planned on), otherwise from the physics
    // world.
    WallBehind WallAt(const glm::vec3& position) const;
    // Whether the bot wants `ball` stuck on this wall: the rig takes it there and it is no Lose area.
    static bool Wants(const InputManager& rig, const Rigidbody& ball, const WallBehind& wall);
    // A screen point (pixels) where a press takes `ball` (the camera ray meets its touch collider first).
    std::optional<glm::vec2> GrabPoint(const InputManager& rig, const Rigidbody& ball) const;
    std::optional<glm::vec2> ScreenPoint(const glm::vec3& world) const;

    FlightModel Model(const InputManager& rig) const;

private:
    class ClimbSearch;

    struct Launch
    {
        glm::vec3 Held{0.0f};
        glm::vec3 Direction{0.0f};
        float Pull = 0.0f;
        float Force = 0.0f; // the base impulse, before the anchor's area changes it
    };

    // ---- The scene snapshot (see the top of this file) ----
    struct SceneBox
    {
        Collider* Wall = nullptr; // valid while SnapshotCurrent()
        Ref<Collider> Handle;     // the same, to tell later whether it is still there
        int Layer = 0;
        std::uint64_t Pose = 0; // the signature of its transform and its parents' when taken
        SpecialAreaType Kind = SpecialAreaType::None;
        std::uint32_t LayerBit = 0;
        bool AxisAligned = true;
        glm::vec3 Min{0.0f}, Max{0.0f}; // world bounds
        glm::vec3 Centre{0.0f};         // world
        glm::mat3 ToLocal{1.0f};        // world directions into the box's axes
        glm::vec3 Half{0.0f};           // half edge lengths along its axes
        std::array<bool, 2> Wanted{};   // Wants() for the left and for the right ball
    };
    // The wall behind a predicted point, as the search needs it: which one (identity only) and whether
    // the bot wants that ball stuck there.
    struct WallSample
    {
        Collider* Wall = nullptr;
        SpecialAreaType Kind = SpecialAreaType::None;
        bool Wanted = false;
    };
    // XY cells over the walls' bounds, each listing the wall boxes that overlap it.
    struct WallGrid
    {
        glm::vec2 Origin{0.0f};
        float Cell = 1.0f;
        int Columns = 0, Rows = 0;
        std::vector<int> Starts; // Columns * Rows + 1 offsets into Boxes
        std::vector<int> Boxes;
    };

    // Brings the snapshot up to date for a plan with `rig`.
    void TakeSnapshot(const InputManager& rig);
    void RetakeBoxes();
    void BuildWallGrid();
    // The depth (z) where a ray straight ahead (+Z) from `origin` meets a collider of `mask`, and which.
    struct ForwardHit
    {
        float Z = 0.0f;
        Collider* Wall = nullptr;
    };
    std::optional<ForwardHit> CastForward(const glm::vec3& origin, float length, std::uint32_t mask) const;
    WallSample WallSampleAt(const InputManager& rig, const glm::vec3& position, int ball) const;
    // The wall box a stick-now ray from `position` meets first; -1: none.
    int WallBoxAt(const glm::vec3& position) const;
    // Whether the snapshot still stands for the scene (checked once a frame): no collider came or went,
    // and each box is still on, on its layer and where it was.
    bool SnapshotCurrent() const;
    // The layer bit of a collider the snapshot takes in, with `box` set when it stands as a static box;
    // 0 for one the physics world does not query (switched off, or a trigger when queries skip them).
    std::uint32_t Classify(const Collider& collider, const BoxCollider*& box) const;
    // Whether the scene's colliders are the snapshot's, box for box and layer for layer.
    bool SameColliders() const;

    std::optional<Launch> LaunchFor(const glm::vec3& touch, const glm::vec3& anchor) const;
    std::optional<float> PlaneDepthAt(const glm::vec2& xy) const;
    std::optional<glm::vec2> ScreenPointOn(const Camera* camera, const glm::vec3& world) const;
    std::optional<glm::vec2> GrabPointWith(const Camera* camera, const InputManager& rig,
                                           const Rigidbody& ball) const;
    // The camera's projection, taken once per plan, for the search's many "is this point on screen"
    // questions.
    struct ScreenView
    {
        bool Valid = false;
        bool Orthographic = false;
        glm::mat4 WorldToView{1.0f};
        glm::mat4 WorldToClip{1.0f};
        glm::vec2 Size{1.0f};              // pixels, as the camera converts with them
        float Width = 0.0f, Height = 0.0f; // pixels, the screen's
    };
    ScreenView ViewOf(const Camera* camera) const;
    // Whether ScreenPoint() would find `world` on screen.
    static bool OnScreen(const ScreenView& view, const glm::vec3& world);

    World& _world;
    std::vector<SceneBox> _boxes;
    std::uint32_t _uncachedLayers = 0; // layers a box snapshot cannot answer for
    std::uint32_t _wallMask = 0, _inputMask = 0, _surfaceMask = 0;
    bool _hitTriggers = true;
    WallGrid _wallGrid;
    mutable int _snapshotObjects = -1; // the physics world's count of objects that goes with the snapshot
    mutable std::int64_t _heldFrame = -1;
    mutable bool _holds = false;
};
} // namespace tether::bot
