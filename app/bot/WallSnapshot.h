#pragma once
// The autoplay bot's snapshot of the scene's static box colliders, for the planner's many "what is
// straight ahead of this point" questions: box tests instead of physics queries. The snapshot is kept while
// no collider comes or goes and its static boxes stay where they were (most of a level's walls do not
// move). A box that is the whole shape of a body (a moving platform) is kept too, its pose read from the
// body afresh each frame, as the physics world's queries see it; layers holding a collider a box cannot
// stand for (another shape, or one of several colliders of a body) are still asked of the physics world.
// The static wall boxes are also sorted into an x-y grid, so that the wall behind a point is found among
// the few boxes of its cell and the moving ones.

#include "engine/core/Ref.h"
#include "game/player/SpecialArea.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tether
{
class BoxCollider;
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

// Whether the bot wants `ball` stuck on this wall: the rig takes it there and it is no Lose area.
bool Wants(const InputManager& rig, const Rigidbody& ball, const WallBehind& wall);

// The wall behind a predicted point, as the search needs it: which one (identity only) and whether the bot
// wants that ball stuck there.
struct WallSample
{
    Collider* Wall = nullptr;
    SpecialAreaType Kind = SpecialAreaType::None;
    bool Wanted = false;
};

class WallSnapshot
{
public:
    // Where a ray straight ahead (+Z) meets a collider: its depth (z) and which.
    struct ForwardHit
    {
        float Z = 0.0f;
        Collider* Wall = nullptr;
    };

    explicit WallSnapshot(World& world) : _world(world) {}

    // Brings the snapshot up to date for a plan with `rig`, with the rig's rules for each wall and ball.
    void Take(const InputManager& rig);
    // Whether the snapshot still stands for the scene (checked once a frame): no collider came or went,
    // and each box is still on, on its layer and where it was.
    bool Current() const;

    // The wall a stick-now ray from `position` hits now: from the snapshot while it holds, otherwise from
    // the physics world.
    WallBehind WallAt(const glm::vec3& position) const;
    // The same for a predicted point of a plan, for the left (`ball` 0) or the right ball (1).
    WallSample SampleAt(const InputManager& rig, const glm::vec3& position, int ball) const;
    // The nearest collider of `mask` a ray straight ahead (+Z) from `origin` meets within `length`.
    std::optional<ForwardHit> CastForward(const glm::vec3& origin, float length, std::uint32_t mask) const;
    // The lowest a finish wall reaches (world y): the highest float when there is none, the lowest when
    // the walls are not all in the snapshot (a finish may be anywhere).
    float FinishFloor() const;

    // Counts the snapshots whose boxes, or the rig's rules for them, differ from the one before: while it
    // stays the same, so do the answers of SampleAt and of CastForward on the boxes.
    std::uint64_t Generation() const { return _generation; }
    // Whether the walls behind predicted points and the depths behind the finger come from the static boxes
    // alone (no layer of theirs is asked of the physics world or holds a moving box).
    bool AnswersFlightsAlone() const;

    std::uint32_t InputMask() const { return _inputMask; }     // layer "Input": the touch plane
    std::uint32_t SurfaceMask() const { return _surfaceMask; } // "Input" and "Default": behind a held ball

private:
    // A box's place in the world, as the casts straight ahead test it.
    struct BoxFrame
    {
        bool AxisAligned = true;
        glm::vec3 Min{0.0f}, Max{0.0f}; // world bounds
        glm::vec3 Centre{0.0f};         // world
        glm::mat3 ToLocal{1.0f};        // world directions into the box's axes
        glm::vec3 Half{0.0f};           // half edge lengths along its axes
    };
    struct SceneBox : BoxFrame
    {
        Collider* Wall = nullptr; // valid while Current()
        Ref<Collider> Handle;     // the same, to tell later whether it is still there
        int Layer = 0;
        std::uint64_t Pose = 0; // the signature of its transform and its parents' when taken
        SpecialAreaType Kind = SpecialAreaType::None;
        std::uint32_t LayerBit = 0;
        std::array<bool, 2> Wanted{}; // Wants() for the left and for the right ball
    };
    // A box that is the whole shape of a body, posed as the body is now. Its pose comes from the body's
    // position and rotation rather than from the physics world's own matrices, so a cast that meets it
    // near a side, or about as near as another box, is left to the physics world.
    struct MovingBox : SceneBox
    {
        Ref<Rigidbody> Body;
        BoxFrame Inner, Outer; // the box less and more kMovingSlack on every side
    };
    // The answer of the boxes to a stick-now ray: the box it meets first (null: none), or undecided.
    struct WallBoxHit
    {
        const SceneBox* Box = nullptr;
        bool Undecided = false;
    };

    // A wall box as a grid cell lists it: its world bounds side by side, so that the stick-now test of the
    // boxes of a cell reads one short run of memory and turns to the box itself only for a turned one.
    struct GridEntry
    {
        float MinX = 0.0f, MinY = 0.0f, MaxX = 0.0f, MaxY = 0.0f, MinZ = 0.0f, MaxZ = 0.0f;
        int Box = 0; // into _boxes
        bool AxisAligned = true;
    };
    // XY cells over the walls' bounds, each listing the wall boxes that overlap it.
    struct WallGrid
    {
        glm::vec2 Origin{0.0f};
        float Cell = 1.0f;
        float InverseCell = 1.0f; // 1 / Cell, exactly: Cell is a power of two
        int Columns = 0, Rows = 0;
        std::vector<int> Starts; // Columns * Rows + 1 offsets into Boxes
        std::vector<GridEntry> Boxes;
    };

    void RetakeBoxes();
    void BuildWallGrid();
    // The wall box a stick-now ray from `position` meets first.
    WallBoxHit WallBoxAt(const glm::vec3& position) const;
    // The layer bit of a collider the snapshot takes in, with `box` set when it stands as a box and `body`
    // when that box is the whole shape of a body; 0 for one the physics world does not query (switched
    // off, or a trigger when queries skip them).
    std::uint32_t Classify(const Collider& collider, const BoxCollider*& box, Rigidbody*& body) const;
    // Whether the scene's colliders are the snapshot's, box for box and layer for layer.
    bool SameColliders() const;
    // The moving boxes' poses as their bodies have them now; false when one is no longer what was taken.
    bool PlaceMovingBoxes() const;
    bool WallsUncached() const { return (_uncachedLayers & _wallMask) != 0; }

    World& _world;
    std::vector<SceneBox> _boxes;           // static, in creation order
    mutable std::vector<MovingBox> _moving; // in creation order, posed when Current() last looked
    std::vector<int> _movingWalls;          // the indices of the moving boxes on the wall layer
    std::uint32_t _uncachedLayers = 0;      // layers a box snapshot cannot answer for
    std::uint32_t _movingLayers = 0;        // layers with a moving box: their depths come from physics
    std::uint32_t _wallMask = 0, _inputMask = 0, _surfaceMask = 0;
    bool _hitTriggers = true;
    WallGrid _wallGrid;
    std::uint64_t _generation = 0;
    mutable int _snapshotObjects = -1; // the physics world's count of objects that goes with the snapshot
    mutable std::int64_t _heldFrame = -1;
    mutable bool _holds = false;
};
} // namespace tether::bot
