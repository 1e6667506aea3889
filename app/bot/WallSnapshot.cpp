// WallSnapshot: the static boxes of the scene, the wall grid over them and the casts straight ahead that
// they answer in place of the physics world.
//
// Index
//   ---- Taking the snapshot ----  the bot's wish, the boxes with the rig's rules for each, the wall grid
//   ---- Casts straight ahead ----  a box's entry, the nearest box, the wall behind a point
//   ---- Keeping the snapshot ----  whether the scene still is what was taken

#include "app/bot/WallSnapshot.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/NameTables.h"
#include "game/player/InputManager.h"
#include "game/player/LaunchRules.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tether::bot
{
namespace
{
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr float kWallGridCell = 0.5f; // world units, the side of a wall grid cell
// World units from the origin: no level reaches this far, so the grid is clipped to it.
constexpr float kWallGridReach = 1.0e5f;
constexpr float kWallGridMaxCells = 1.0e6f; // cells at most; the cell side doubles until the grid fits
// World units: a cast this near a moving box's side, or meeting it this near another box's depth, is too
// close to call from the box's pose (rounding); the physics world answers it.
constexpr float kMovingSlack = 1e-3f;

// Where a ray straight ahead (+Z) from `origin` enters the box, as a distance along it. As with the
// physics world's ray casts, a ray that starts inside the box or on its surface, or that only grazes an
// edge, does not hit it.
template <class Box> std::optional<float> ForwardEntry(const Box& box, const glm::vec3& origin, float length)
{
    if (origin.x <= box.Min.x || origin.x >= box.Max.x || origin.y <= box.Min.y || origin.y >= box.Max.y ||
        origin.z >= box.Max.z || origin.z + length < box.Min.z)
        return std::nullopt;
    float enter = box.Min.z - origin.z;
    if (!box.AxisAligned)
    {
        // Slabs in the box's own frame.
        const glm::vec3 from = box.ToLocal * (origin - box.Centre);
        const glm::vec3 along = box.ToLocal[2];
        float low = -std::numeric_limits<float>::max(), high = std::numeric_limits<float>::max();
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::abs(along[axis]) < 1e-9f)
            {
                if (std::abs(from[axis]) > box.Half[axis])
                    return std::nullopt;
                continue;
            }
            float t0 = (-box.Half[axis] - from[axis]) / along[axis];
            float t1 = (box.Half[axis] - from[axis]) / along[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            low = std::max(low, t0);
            high = std::min(high, t1);
        }
        if (low > high)
            return std::nullopt;
        enter = low;
    }
    if (enter <= 0.0f || enter > length)
        return std::nullopt;
    return enter;
}

// A box's world frame and bounds from its centre and rotation (its half edge lengths already set).
template <class Frame> void PlaceBox(Frame& box, const glm::vec3& centre, const glm::quat& rotation)
{
    box.Centre = centre;
    const glm::mat3 toWorld = glm::mat3_cast(rotation);
    box.ToLocal = glm::transpose(toWorld);
    glm::vec3 extent(0.0f);
    box.AxisAligned = true;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
        {
            const float a = std::abs(toWorld[column][row]);
            extent[row] += a * box.Half[column];
            if (a > 1e-6f && a < 1.0f - 1e-6f)
                box.AxisAligned = false;
        }
    box.Min = box.Centre - extent;
    box.Max = box.Centre + extent;
}

// The wall a stick-now ray from `position` hits, asked of the physics world.
WallBehind PhysicsWallAt(World& world, const glm::vec3& position)
{
    WallBehind result;
    const LayerMask walls = LayerMask::GetMask(world, game::Layers::WALL);
    if (std::optional<RaycastHit> hit =
            world.GetSystem<PhysicsWorld>().Raycast(position, kForward, InputManager::kStickRayLength, walls))
    {
        result.Wall = hit->Collider;
        if (const Collider* wall = hit->Collider.Get())
            result.Kind = LaunchRules::AreaKindOf(*wall);
    }
    return result;
}
} // namespace

// ---- Taking the snapshot ----

bool Wants(const InputManager& rig, const Rigidbody& ball, const WallBehind& wall)
{
    const Collider* collider = wall.Wall.Get();
    return collider && wall.Kind != SpecialAreaType::Lose && rig.CanStickToWall(*collider, ball);
}

void WallSnapshot::Take(const InputManager& rig)
{
    // The walls of a level stay where they are: the boxes are taken again only once something changed.
    _heldFrame = -1; // checked afresh for each plan
    if (!Current())
        RetakeBoxes();
    // The rig's own rules for each wall, for this rig's balls.
    const Rigidbody* balls[2] = {rig.RigidbodyLeft.Get(), rig.RigidbodyRight.Get()};
    bool changed = false;
    const auto judge = [&rig, &balls, &changed](SceneBox& box)
    {
        const SpecialAreaType kind = LaunchRules::AreaKindOf(*box.Wall);
        std::array<bool, 2> wanted{};
        for (int ball = 0; ball < 2; ++ball)
            wanted[static_cast<std::size_t>(ball)] =
                balls[ball] && Wants(rig, *balls[ball], WallBehind{Ref<Collider>(box.Wall), kind});
        changed = changed || kind != box.Kind || wanted != box.Wanted;
        box.Kind = kind;
        box.Wanted = wanted;
    };
    for (SceneBox& box : _boxes)
        judge(box);
    for (MovingBox& box : _moving)
        judge(box);
    if (changed)
        ++_generation;
}

bool WallSnapshot::AnswersFlightsAlone() const
{
    return !WallsUncached() && _movingWalls.empty() &&
           (_surfaceMask & (_uncachedLayers | _movingLayers)) == 0;
}

void WallSnapshot::RetakeBoxes()
{
    ++_generation;
    _boxes.clear();
    _moving.clear();
    _movingWalls.clear();
    _uncachedLayers = 0;
    _movingLayers = 0;
    _wallMask = LayerMask::GetMask(_world, game::Layers::WALL);
    _inputMask = LayerMask::GetMask(_world, game::Layers::INPUT);
    _surfaceMask = LayerMask::GetMask(_world, game::Layers::INPUT, game::Layers::DEFAULT);
    PhysicsWorld& physics = _world.GetSystem<PhysicsWorld>();
    _hitTriggers = physics.QueriesHitTriggers;
    _snapshotObjects = physics.CollisionObjectCount();
    for (Collider* collider : _world.FindObjectsOfType<Collider>())
    {
        const BoxCollider* box = nullptr;
        Rigidbody* body = nullptr;
        const std::uint32_t layerBit = Classify(*collider, box, body);
        if (!box)
        {
            _uncachedLayers |= layerBit;
            continue;
        }
        const Transform& transform = collider->GetTransform();
        const glm::vec3 scale = transform.LossyScale();
        SceneBox entry;
        entry.Wall = collider;
        entry.Handle = collider;
        entry.Layer = collider->GetGameObject().GetLayer();
        entry.Kind = LaunchRules::AreaKindOf(*collider);
        entry.LayerBit = layerBit;
        // As the physics world shapes it: at least a tenth of a millimetre thick.
        entry.Half = glm::max(glm::abs(box->Size * scale) * 0.5f, glm::vec3(1e-4f));
        if (body)
        {
            if (layerBit & _wallMask)
                _movingWalls.push_back(static_cast<int>(_moving.size()));
            _movingLayers |= layerBit;
            MovingBox moving;
            static_cast<SceneBox&>(moving) = entry;
            moving.Body = body;
            _moving.push_back(moving); // posed below
            continue;
        }
        entry.Pose = transform.ChainStamp();
        const glm::quat rotation = transform.Rotation();
        PlaceBox(entry, transform.Position() + rotation * (box->Center * scale), rotation);
        _boxes.push_back(entry);
    }
    BuildWallGrid();
    _heldFrame = _world.GetTime().FrameCount;
    _holds = PlaceMovingBoxes();
}

void WallSnapshot::BuildWallGrid()
{
    WallGrid& grid = _wallGrid;
    grid.Columns = grid.Rows = 0;
    grid.Starts.clear();
    grid.Boxes.clear();
    const std::uint32_t walls = _wallMask;
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const SceneBox& box : _boxes)
        if (box.LayerBit & walls)
        {
            low = glm::min(low, glm::vec2(box.Min));
            high = glm::max(high, glm::vec2(box.Max));
        }
    if (low.x > high.x)
        return;
    // Bounded: the grid covers only the area the rig can reach, and its cells grow when that area is large,
    // so a wall of extreme size or position never makes an unbounded (or overflowing) grid.
    low = glm::clamp(low, glm::vec2(-kWallGridReach), glm::vec2(kWallGridReach));
    high = glm::clamp(high, glm::vec2(-kWallGridReach), glm::vec2(kWallGridReach));
    const glm::vec2 span = high - low;
    if (!(span.x >= 0.0f && span.y >= 0.0f))
        return; // a wall at NaN: no grid, so no wall is found by it
    grid.Cell = kWallGridCell;
    while ((span.x / grid.Cell + 1.0f) * (span.y / grid.Cell + 1.0f) > kWallGridMaxCells)
        grid.Cell *= 2.0f;
    grid.InverseCell = 1.0f / grid.Cell;
    grid.Origin = low;
    grid.Columns = static_cast<int>(span.x / grid.Cell) + 1;
    grid.Rows = static_cast<int>(span.y / grid.Cell) + 1;
    // In floats first: a box reaching past the grid (or to infinity) is clamped before any cast to int.
    const auto cellOf = [&grid](float at, float origin, int count)
    {
        const float cell = std::clamp((at - origin) * grid.InverseCell, 0.0f, static_cast<float>(count - 1));
        return cell == cell ? static_cast<int>(cell) : 0; // NaN: the first cell
    };
    const auto cellRange = [&grid, &cellOf](const SceneBox& box, int& x0, int& x1, int& y0, int& y1)
    {
        x0 = cellOf(box.Min.x, grid.Origin.x, grid.Columns);
        x1 = cellOf(box.Max.x, grid.Origin.x, grid.Columns);
        y0 = cellOf(box.Min.y, grid.Origin.y, grid.Rows);
        y1 = cellOf(box.Max.y, grid.Origin.y, grid.Rows);
    };
    // Two passes: count per cell, then fill, so each cell's boxes stay in creation order.
    grid.Starts.assign(static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows) + 1, 0);
    for (const SceneBox& box : _boxes)
    {
        if (!(box.LayerBit & walls))
            continue;
        int x0, x1, y0, y1;
        cellRange(box, x0, x1, y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++grid.Starts[static_cast<std::size_t>(y * grid.Columns + x + 1)];
    }
    for (std::size_t i = 1; i < grid.Starts.size(); ++i)
        grid.Starts[i] += grid.Starts[i - 1];
    grid.Boxes.resize(static_cast<std::size_t>(grid.Starts.back()));
    std::vector<int> fill(grid.Starts.begin(), grid.Starts.end() - 1);
    for (std::size_t i = 0; i < _boxes.size(); ++i)
    {
        if (!(_boxes[i].LayerBit & walls))
            continue;
        int x0, x1, y0, y1;
        cellRange(_boxes[i], x0, x1, y0, y1);
        const SceneBox& box = _boxes[i];
        const GridEntry entry{box.Min.x, box.Min.y, box.Max.x,           box.Max.y,
                              box.Min.z, box.Max.z, static_cast<int>(i), box.AxisAligned};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid.Boxes[static_cast<std::size_t>(fill[static_cast<std::size_t>(y * grid.Columns + x)]++)] =
                    entry;
    }
}

float WallSnapshot::FinishFloor() const
{
    // A flight whose energy cannot lift it to the finish cannot finish.
    // Not bounded while a wall moves, as while walls are asked of the physics world.
    float floor = WallsUncached() || !_movingWalls.empty() ? -std::numeric_limits<float>::max()
                                                           : std::numeric_limits<float>::max();
    for (const SceneBox& box : _boxes)
        if (box.Kind == SpecialAreaType::Finish)
            floor = std::min(floor, box.Min.y);
    return floor;
}

// ---- Casts straight ahead ----

std::optional<WallSnapshot::ForwardHit> WallSnapshot::CastForward(const glm::vec3& origin, float length,
                                                                  std::uint32_t mask) const
{
    if (mask & (_uncachedLayers | _movingLayers))
    {
        const std::optional<RaycastHit> hit =
            _world.GetSystem<PhysicsWorld>().Raycast(origin, kForward, length, mask);
        if (!hit)
            return std::nullopt;
        return ForwardHit{hit->Point.z, hit->Collider.Get()};
    }
    std::optional<ForwardHit> nearest;
    for (const SceneBox& box : _boxes)
    {
        if (!(box.LayerBit & mask))
            continue;
        if (const std::optional<float> enter = ForwardEntry(box, origin, length);
            enter && (!nearest || origin.z + *enter < nearest->Z))
            nearest = ForwardHit{origin.z + *enter, box.Wall};
    }
    return nearest;
}

WallSnapshot::WallBoxHit WallSnapshot::WallBoxAt(const glm::vec3& position) const
{
    constexpr float kLength = InputManager::kStickRayLength;
    WallBoxHit result;
    float nearest = std::numeric_limits<float>::max();
    const WallGrid& grid = _wallGrid;
    const float cx = (position.x - grid.Origin.x) * grid.InverseCell;
    const float cy = (position.y - grid.Origin.y) * grid.InverseCell;
    if (cx >= 0.0f && cy >= 0.0f && cx < static_cast<float>(grid.Columns) &&
        cy < static_cast<float>(grid.Rows))
    {
        const std::size_t cell =
            static_cast<std::size_t>(static_cast<int>(cy) * grid.Columns + static_cast<int>(cx));
        const GridEntry* entry = grid.Boxes.data() + grid.Starts[cell];
        const GridEntry* const end = grid.Boxes.data() + grid.Starts[cell + 1];
        for (; entry != end; ++entry)
        {
            // ForwardEntry's own tests, on the entry's copy of the bounds; a turned box is asked in full.
            if (position.x <= entry->MinX || position.x >= entry->MaxX || position.y <= entry->MinY ||
                position.y >= entry->MaxY || position.z >= entry->MaxZ || position.z + kLength < entry->MinZ)
                continue;
            const SceneBox& box = _boxes[static_cast<std::size_t>(entry->Box)];
            float enter = entry->MinZ - position.z;
            if (!entry->AxisAligned)
            {
                const std::optional<float> turned = ForwardEntry(box, position, kLength);
                if (!turned)
                    continue;
                enter = *turned;
            }
            else if (enter <= 0.0f || enter > kLength)
                continue;
            if (enter < nearest)
            {
                nearest = enter;
                result.Box = &box;
            }
        }
    }
    // A moving box decides only where the slack either way gives the same answer.
    for (const int index : _movingWalls)
    {
        const MovingBox& box = _moving[static_cast<std::size_t>(index)];
        const std::optional<float> enter = ForwardEntry(box, position, kLength);
        if (ForwardEntry(box.Inner, position, kLength).has_value() !=
                ForwardEntry(box.Outer, position, kLength).has_value() ||
            (enter && result.Box && std::abs(*enter - nearest) < kMovingSlack))
            return WallBoxHit{nullptr, true};
        if (enter && *enter < nearest)
        {
            nearest = *enter;
            result.Box = &box;
        }
    }
    return result;
}

WallBehind WallSnapshot::WallAt(const glm::vec3& position) const
{
    WallBehind result;
    if (!Current() || WallsUncached())
        return PhysicsWallAt(_world, position);
    const WallBoxHit hit = WallBoxAt(position);
    if (hit.Undecided)
        return PhysicsWallAt(_world, position);
    if (hit.Box)
    {
        result.Wall = hit.Box->Wall;
        result.Kind = hit.Box->Kind;
    }
    return result;
}

WallSample WallSnapshot::SampleAt(const InputManager& rig, const glm::vec3& position, int ball) const
{
    WallSample sample;
    const WallBoxHit hit = WallsUncached() ? WallBoxHit{nullptr, true} : WallBoxAt(position);
    if (hit.Undecided)
    {
        const WallBehind wall = PhysicsWallAt(_world, position);
        const Rigidbody* body = ball == 0 ? rig.RigidbodyLeft.Get() : rig.RigidbodyRight.Get();
        sample.Wall = wall.Wall.Get();
        sample.Kind = wall.Kind;
        sample.Wanted = body && Wants(rig, *body, wall);
        return sample;
    }
    if (hit.Box)
    {
        sample.Wall = hit.Box->Wall;
        sample.Kind = hit.Box->Kind;
        sample.Wanted = hit.Box->Wanted[static_cast<std::size_t>(ball)];
    }
    return sample;
}

// ---- Keeping the snapshot ----

std::uint32_t WallSnapshot::Classify(const Collider& collider, const BoxCollider*& box,
                                     Rigidbody*& body) const
{
    box = nullptr;
    body = nullptr;
    if (!collider.IsRegistered() || !collider.IsActiveAndEnabled() || (collider.IsTrigger && !_hitTriggers))
        return 0;
    const std::uint32_t layerBit = 1u << std::clamp(collider.GetGameObject().GetLayer(), 0, 31);
    // Other shapes are not boxes: their layers stay with the physics world.
    const BoxCollider* shape = dynamic_cast<const BoxCollider*>(&collider);
    if (!shape)
        return layerBit;
    Rigidbody* attached = collider.AttachedRigidbody();
    if (!attached)
    {
        box = shape;
        return layerBit;
    }
    // A box on a body stands as a box when it is the body's whole shape: the body's only collider, on the
    // body's own object and centred on it (a trigger moves as an object of its own). Its pose is then the
    // body's. Any other collider on a body stays with the physics world.
    const GameObject& object = collider.GetGameObject();
    if (!collider.IsTrigger && &attached->GetGameObject() == &object && shape->Center == glm::vec3(0.0f) &&
        object.GetComponentsInChildren<Collider>(true).size() == 1)
    {
        box = shape;
        body = attached;
    }
    return layerBit;
}

bool WallSnapshot::SameColliders() const
{
    std::size_t next = 0, nextMoving = 0;
    std::uint32_t uncached = 0;
    for (const Collider* collider : _world.FindObjectsOfType<Collider>())
    {
        const BoxCollider* box = nullptr;
        Rigidbody* body = nullptr;
        const std::uint32_t layerBit = Classify(*collider, box, body);
        if (!box)
            uncached |= layerBit;
        else if (!body && next < _boxes.size() && _boxes[next].Wall == collider)
            ++next;
        else if (body && nextMoving < _moving.size() && _moving[nextMoving].Wall == collider &&
                 _moving[nextMoving].Body.Get() == body)
            ++nextMoving;
        else
            return false;
    }
    return next == _boxes.size() && nextMoving == _moving.size() && uncached == _uncachedLayers;
}

bool WallSnapshot::PlaceMovingBoxes() const
{
    for (MovingBox& box : _moving)
    {
        const Collider* collider = box.Handle.Get();
        const Rigidbody* body = box.Body.Get();
        if (collider != box.Wall || !body || !collider->IsRegistered() || !collider->IsActiveAndEnabled() ||
            collider->GetGameObject().GetLayer() != box.Layer || collider->AttachedRigidbody() != body)
            return false;
        // Where the physics world has the body, which is where its queries meet it.
        const glm::vec3 centre = body->Position();
        const glm::quat rotation = body->Rotation();
        PlaceBox(box, centre, rotation);
        box.Inner.Half = glm::max(box.Half - glm::vec3(kMovingSlack), glm::vec3(0.0f));
        box.Outer.Half = box.Half + glm::vec3(kMovingSlack);
        PlaceBox(box.Inner, centre, rotation);
        PlaceBox(box.Outer, centre, rotation);
    }
    return true;
}

bool WallSnapshot::Current() const
{
    const std::int64_t frame = _world.GetTime().FrameCount;
    if (frame == _heldFrame)
        return _holds;
    _heldFrame = frame;
    _holds = false;
    if (_snapshotObjects < 0)
        return false;
    PhysicsWorld& physics = _world.GetSystem<PhysicsWorld>();
    // A collider added or taken away changes the physics world's count of objects (as does a body coming
    // or going): then the colliders are compared one by one, and a count that goes with the same ones is
    // taken as the snapshot's own. One switched off, moved or put on another layer is seen on its entry.
    if (physics.QueriesHitTriggers != _hitTriggers)
        return false;
    if (const int objects = physics.CollisionObjectCount(); objects != _snapshotObjects)
    {
        // Not the same: the snapshot stays out of use until the next plan takes it again.
        _snapshotObjects = SameColliders() ? objects : -1;
        if (_snapshotObjects < 0)
            return false;
    }
    for (const SceneBox& box : _boxes)
    {
        const Collider* collider = box.Handle.Get();
        if (collider != box.Wall || !collider->IsRegistered() || !collider->IsActiveAndEnabled() ||
            collider->GetGameObject().GetLayer() != box.Layer ||
            collider->GetTransform().ChainStamp() != box.Pose)
            return false;
    }
    _holds = PlaceMovingBoxes();
    return _holds;
}
} // namespace tether::bot
