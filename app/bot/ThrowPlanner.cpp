// ThrowPlanner: the bot's reading of the scene and its search over throws.
//
// Index
//   ---- Reading the scene ----   walls behind a point, the camera, the model
//   ---- The scene snapshot ----  static boxes, forward casts against them, the wall grid
//   ---- One launch ----          what the rig does with a finger at a point
//   ---- Climbing throws ----     directions and pulls, coarse to fine, predicted and scored
//   ---- The yardstick throw ----

#include "app/bot/ThrowPlanner.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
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
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tether::bot
{
namespace
{
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr float kPredictSeconds = 2.4f;                          // how far ahead a flight is followed
constexpr int kAngleSteps = 48;                                  // directions on the fine grid, all round
constexpr std::array<float, 4> kPulls{0.55f, 0.7f, 0.85f, 1.0f}; // fractions of the longest pull
constexpr float kFinishBonus = 1000.0f;                          // reaching the finish beats any climb
constexpr float kYardstickRise = 4.0f; // world units per second: below the win threshold of 5
constexpr int kCoarseStride = 3;       // the coarse pass tries every third direction of the fine grid
constexpr std::array<int, 2> kCoarsePulls{3, 1}; // indices into kPulls, strongest first
constexpr std::size_t kRefineAround = 2;         // the best coarse throws the fine pass looks around
constexpr float kWallGridCell = 0.5f;            // world units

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

// Changes whenever the transform or one of its parents is moved, turned, scaled or re-parented.
std::uint64_t PoseSignature(const Transform& transform)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* t = &transform; t; t = t->Parent())
    {
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->Version()) * 1099511628211ull;
    }
    return h;
}

SpecialAreaType AreaKindOf(const Collider& wall)
{
    if (wall.CompareTag(game::Tags::SPECIAL_AREA))
        if (const SpecialArea* area = wall.GetComponent<SpecialArea>())
            return area->Type;
    return SpecialAreaType::None;
}
} // namespace

// ---- Reading the scene ----

WallBehind ThrowPlanner::WallAt(const glm::vec3& position) const
{
    WallBehind result;
    if (SnapshotCurrent() && !(_uncachedLayers & _wallMask))
    {
        if (const int box = WallBoxAt(position); box >= 0)
        {
            result.Wall = _boxes[static_cast<std::size_t>(box)].Wall;
            result.Kind = _boxes[static_cast<std::size_t>(box)].Kind;
        }
        return result;
    }
    const LayerMask walls = LayerMask::GetMask(_world, game::Layers::WALL);
    if (std::optional<RaycastHit> hit = _world.GetSystem<PhysicsWorld>().Raycast(
            position, kForward, InputManager::kStickRayLength, walls))
    {
        result.Wall = hit->Collider;
        if (const Collider* wall = hit->Collider.Get())
            result.Kind = AreaKindOf(*wall);
    }
    return result;
}

bool ThrowPlanner::Wants(const InputManager& rig, const Rigidbody& ball, const WallBehind& wall)
{
    const Collider* collider = wall.Wall.Get();
    return collider && wall.Kind != SpecialAreaType::Lose && rig.CanStickToWall(*collider, ball);
}

std::optional<float> ThrowPlanner::PlaneDepthAt(const glm::vec2& xy) const
{
    if (std::optional<ForwardHit> hit = CastForward(glm::vec3(xy, -100.0f), 200.0f, _inputMask))
        return hit->Z;
    return std::nullopt;
}

std::optional<glm::vec2> ThrowPlanner::ScreenPoint(const glm::vec3& world) const
{
    return ScreenPointOn(Camera::Main(_world), world);
}

std::optional<glm::vec2> ThrowPlanner::ScreenPointOn(const Camera* camera, const glm::vec3& world) const
{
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
    return GrabPointWith(Camera::Main(_world), rig, ball);
}

std::optional<glm::vec2> ThrowPlanner::GrabPointWith(const Camera* camera, const InputManager& rig,
                                                     const Rigidbody& ball) const
{
    const Rigidbody* other = OtherOf(rig, ball);
    if (!camera || !other)
        return std::nullopt;
    // The touch collider's radius; aim a little away from the other ball so that its touch collider,
    // when the two overlap, is not met first.
    float radius = 0.3f;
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

ThrowPlanner::ScreenView ThrowPlanner::ViewOf(const Camera* camera) const
{
    ScreenView view;
    if (!camera)
        return view;
    view.Valid = true;
    view.Orthographic = camera->Orthographic;
    view.WorldToView = camera->ViewMatrix();
    view.WorldToClip = camera->ProjectionMatrix() * view.WorldToView;
    const Screen& screen = _world.GetSystem<Screen>();
    view.Width = static_cast<float>(screen.Width);
    view.Height = static_cast<float>(screen.Height);
    view.Size = camera->ScreenSize();
    return view;
}

bool ThrowPlanner::OnScreen(const ScreenView& view, const glm::vec3& world)
{
    if (!view.Valid)
        return false;
    // As Camera::WorldToScreenPoint, through the camera's matrices: the depth in front of the camera, and
    // the clip position over w (the depth, or 1 for an orthographic camera).
    const glm::vec4 point(world, 1.0f);
    const float depth = glm::dot(glm::row(view.WorldToView, 2), point);
    if (depth <= 0.0f)
        return false;
    const glm::vec4 clip = view.WorldToClip * point;
    const float w = view.Orthographic ? 1.0f : clip.w;
    const glm::vec2 screen = (glm::vec2(clip) / w * 0.5f + 0.5f) * view.Size;
    const float marginX = 0.03f * view.Width;
    const float marginY = 0.03f * view.Height;
    return !(screen.x < marginX || screen.y < marginY || screen.x > view.Width - marginX ||
             screen.y > view.Height - marginY);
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
    return model;
}

// ---- The scene snapshot ----

void ThrowPlanner::TakeSnapshot(const InputManager& rig)
{
    // The walls of a level stay where they are: the boxes are taken again only once something changed.
    _heldFrame = -1; // checked afresh for each plan
    if (!SnapshotCurrent())
        RetakeBoxes();
    // The rig's own rules for each wall, for this rig's balls.
    const Rigidbody* balls[2] = {rig.RigidbodyLeft.Get(), rig.RigidbodyRight.Get()};
    for (SceneBox& box : _boxes)
    {
        box.Kind = AreaKindOf(*box.Wall);
        for (int ball = 0; ball < 2; ++ball)
            box.Wanted[static_cast<std::size_t>(ball)] =
                balls[ball] && Wants(rig, *balls[ball], WallBehind{Ref<Collider>(box.Wall), box.Kind});
    }
}

void ThrowPlanner::RetakeBoxes()
{
    _boxes.clear();
    _uncachedLayers = 0;
    _wallMask = LayerMask::GetMask(_world, game::Layers::WALL);
    _inputMask = LayerMask::GetMask(_world, game::Layers::INPUT);
    _surfaceMask = LayerMask::GetMask(_world, game::Layers::INPUT, game::Layers::DEFAULT);
    PhysicsWorld& physics = _world.GetSystem<PhysicsWorld>();
    _hitTriggers = physics.QueriesHitTriggers;
    _snapshotObjects = physics.CollisionObjectCount();
    for (Collider* collider : _world.FindObjectsOfType<Collider>())
    {
        const BoxCollider* box = nullptr;
        const std::uint32_t layerBit = Classify(*collider, box);
        if (!box)
        {
            _uncachedLayers |= layerBit;
            continue;
        }
        const Transform& transform = collider->GetTransform();
        const glm::vec3 scale = transform.LossyScale();
        const glm::quat rotation = transform.Rotation();
        SceneBox entry;
        entry.Wall = collider;
        entry.Handle = collider;
        entry.Layer = collider->GetGameObject().GetLayer();
        entry.Pose = PoseSignature(transform);
        entry.Kind = AreaKindOf(*collider);
        entry.LayerBit = layerBit;
        // As the physics world shapes it: at least a tenth of a millimetre thick.
        entry.Half = glm::max(glm::abs(box->Size * scale) * 0.5f, glm::vec3(1e-4f));
        entry.Centre = transform.Position() + rotation * (box->Center * scale);
        const glm::mat3 toWorld = glm::mat3_cast(rotation);
        entry.ToLocal = glm::transpose(toWorld);
        glm::vec3 extent(0.0f);
        entry.AxisAligned = true;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
            {
                const float a = std::abs(toWorld[column][row]);
                extent[row] += a * entry.Half[column];
                if (a > 1e-6f && a < 1.0f - 1e-6f)
                    entry.AxisAligned = false;
            }
        entry.Min = entry.Centre - extent;
        entry.Max = entry.Centre + extent;
        _boxes.push_back(entry);
    }
    BuildWallGrid();
    _heldFrame = _world.GetTime().FrameCount;
    _holds = true;
}

void ThrowPlanner::BuildWallGrid()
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
    grid.Cell = kWallGridCell;
    grid.Origin = low;
    grid.Columns = static_cast<int>((high.x - low.x) / grid.Cell) + 1;
    grid.Rows = static_cast<int>((high.y - low.y) / grid.Cell) + 1;
    const auto cellRange = [&grid](const SceneBox& box, int& x0, int& x1, int& y0, int& y1)
    {
        x0 = std::clamp(static_cast<int>((box.Min.x - grid.Origin.x) / grid.Cell), 0, grid.Columns - 1);
        x1 = std::clamp(static_cast<int>((box.Max.x - grid.Origin.x) / grid.Cell), 0, grid.Columns - 1);
        y0 = std::clamp(static_cast<int>((box.Min.y - grid.Origin.y) / grid.Cell), 0, grid.Rows - 1);
        y1 = std::clamp(static_cast<int>((box.Max.y - grid.Origin.y) / grid.Cell), 0, grid.Rows - 1);
    };
    // Two passes: count per cell, then fill, so each cell's boxes stay in creation order.
    grid.Starts.assign(static_cast<std::size_t>(grid.Columns * grid.Rows + 1), 0);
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
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid.Boxes[static_cast<std::size_t>(fill[static_cast<std::size_t>(y * grid.Columns + x)]++)] =
                    static_cast<int>(i);
    }
}

namespace
{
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
} // namespace

std::optional<ThrowPlanner::ForwardHit> ThrowPlanner::CastForward(const glm::vec3& origin, float length,
                                                                  std::uint32_t mask) const
{
    if (mask & _uncachedLayers)
    {
        const std::optional<RaycastHit> hit =
            _world.GetSystem<PhysicsWorld>().Raycast(origin, kForward, length, mask);
        if (!hit)
            return std::nullopt;
        return ForwardHit{hit->Point.z, hit->Collider.Get()};
    }
    std::optional<ForwardHit> nearest;
    for (std::size_t i = 0; i < _boxes.size(); ++i)
    {
        const SceneBox& box = _boxes[i];
        if (!(box.LayerBit & mask))
            continue;
        if (const std::optional<float> enter = ForwardEntry(box, origin, length);
            enter && (!nearest || origin.z + *enter < nearest->Z))
            nearest = ForwardHit{origin.z + *enter, box.Wall};
    }
    return nearest;
}

int ThrowPlanner::WallBoxAt(const glm::vec3& position) const
{
    const WallGrid& grid = _wallGrid;
    const float cx = (position.x - grid.Origin.x) / grid.Cell;
    const float cy = (position.y - grid.Origin.y) / grid.Cell;
    if (!(cx >= 0.0f && cy >= 0.0f && cx < static_cast<float>(grid.Columns) &&
          cy < static_cast<float>(grid.Rows)))
        return -1;
    const std::size_t cell =
        static_cast<std::size_t>(static_cast<int>(cy) * grid.Columns + static_cast<int>(cx));
    int found = -1;
    float nearest = std::numeric_limits<float>::max();
    for (int k = grid.Starts[cell]; k < grid.Starts[cell + 1]; ++k)
    {
        const int index = grid.Boxes[static_cast<std::size_t>(k)];
        if (const std::optional<float> enter = ForwardEntry(_boxes[static_cast<std::size_t>(index)], position,
                                                            InputManager::kStickRayLength);
            enter && *enter < nearest)
        {
            nearest = *enter;
            found = index;
        }
    }
    return found;
}

ThrowPlanner::WallSample ThrowPlanner::WallSampleAt(const InputManager& rig, const glm::vec3& position,
                                                    int ball) const
{
    WallSample sample;
    if (_uncachedLayers & _wallMask)
    {
        const WallBehind wall = WallAt(position);
        const Rigidbody* body = ball == 0 ? rig.RigidbodyLeft.Get() : rig.RigidbodyRight.Get();
        sample.Wall = wall.Wall.Get();
        sample.Kind = wall.Kind;
        sample.Wanted = body && Wants(rig, *body, wall);
        return sample;
    }
    if (const int index = WallBoxAt(position); index >= 0)
    {
        const SceneBox& box = _boxes[static_cast<std::size_t>(index)];
        sample.Wall = box.Wall;
        sample.Kind = box.Kind;
        sample.Wanted = box.Wanted[static_cast<std::size_t>(ball)];
    }
    return sample;
}

std::uint32_t ThrowPlanner::Classify(const Collider& collider, const BoxCollider*& box) const
{
    box = nullptr;
    if (!collider.IsRegistered() || !collider.IsActiveAndEnabled() || (collider.IsTrigger && !_hitTriggers))
        return 0;
    // A collider on a body moves with it, and other shapes are not boxes: their layers stay with the
    // physics world.
    if (!collider.AttachedRigidbody())
        box = dynamic_cast<const BoxCollider*>(&collider);
    return 1u << std::clamp(collider.GetGameObject().GetLayer(), 0, 31);
}

bool ThrowPlanner::SameColliders() const
{
    std::size_t next = 0;
    std::uint32_t uncached = 0;
    for (const Collider* collider : _world.FindObjectsOfType<Collider>())
    {
        const BoxCollider* box = nullptr;
        const std::uint32_t layerBit = Classify(*collider, box);
        if (!box)
            uncached |= layerBit;
        else if (next < _boxes.size() && _boxes[next].Wall == collider)
            ++next;
        else
            return false;
    }
    return next == _boxes.size() && uncached == _uncachedLayers;
}

bool ThrowPlanner::SnapshotCurrent() const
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
            PoseSignature(collider->GetTransform()) != box.Pose)
            return false;
    }
    _holds = true;
    return true;
}

// ---- One launch ----

std::optional<ThrowPlanner::Launch> ThrowPlanner::LaunchFor(const glm::vec3& touch,
                                                            const glm::vec3& anchor) const
{
    Launch launch;
    // The rig holds the ball one unit in front of the surface behind the finger's point.
    const std::optional<ForwardHit> surface =
        CastForward(touch - glm::vec3(0.0f, 0.0f, InputManager::kSurfaceRayBack),
                    InputManager::kSurfaceRayLength, _surfaceMask);
    launch.Held = glm::vec3(touch.x, touch.y, (surface ? surface->Z : 0.0f) - 1.0f);
    launch.Pull = glm::distance(launch.Held, anchor);
    if (!(launch.Pull > 1e-3f))
        return std::nullopt;
    launch.Direction = (anchor - launch.Held) / launch.Pull;
    const GameplayConfiguration& config = *GameplayConfiguration::Instance(_world);
    launch.Force = InputManager::LaunchForce(launch.Pull, config.RigidbodiesMaxDistance, config.MaxForce);
    return launch;
}

// ---- Climbing throws ----

// One plan's search. Throwers are the balls that can be thrown now; a throw is one of them, a direction
// of the fine grid (kAngleSteps all round) and a pull (kPulls), tried at most once per search.
class ThrowPlanner::ClimbSearch
{
public:
    ClimbSearch(ThrowPlanner& planner, InputManager& rig, Rigidbody* held);
    ThrowPlan Plan();

private:
    struct Thrower
    {
        Rigidbody* Ball = nullptr;
        Rigidbody* AnchorBody = nullptr;
        int Index = 0; // 0 left, 1 right
        glm::vec3 Anchor{0.0f};
        float PlaneZ = 0.0f;                  // the touch plane's depth at the anchor
        float Longest = 0.0f;                 // the longest pull the leash allows
        bool Booster = false;                 // the anchor sits on a booster: both balls fly
        bool Finish = false;                  // the anchor sits on the finish: the yardstick launch
        PredictedBall BallState, AnchorState; // as they are now
    };
    struct Tried
    {
        int Thrower = 0, Angle = 0, Pull = 0;
        float Score = -1e30f;
    };
    // A chance to stick in a flight: a run of at least four steps over one wanted wall, at its best
    // inner step.
    struct Stick
    {
        int Pick = 0; // the step
        glm::vec3 Position{0.0f};
        Collider* Wall = nullptr;
        SpecialAreaType Kind = SpecialAreaType::None;
        int Length = 0;
    };
    // The run of steps a flying ball is in now, over one wanted wall.
    struct Run
    {
        Collider* Wall = nullptr;
        SpecialAreaType Kind = SpecialAreaType::None;
        int Start = 0, Length = 0;
        int Pick = -1; // the best inner step so far
        float PickValue = 0.0f;
        glm::vec3 PickPosition{0.0f};
        int Last = 0; // the run's last step so far: inner once another follows
        float LastValue = 0.0f;
        glm::vec3 LastPosition{0.0f};
    };

    void FindThrowers(Rigidbody* held);
    void Search(bool climbsOnly, bool exhaustive);
    std::optional<Tried> TryOnce(int thrower, int angle, int pull);
    // The flight of one throw, scored into _best; returns its own best score (-1e30 when none).
    float TryThrow(const Thrower& t, int angleIndex, int pullIndex);
    // The step's sample added to the ball's run; `both`: a booster throw, whose steps over wanted walls
    // are noted too.
    void Extend(Run& run, int which, int step, const PredictedBall& ball, const WallSample& wall, bool both);
    void EndRun(Run& run, int which);
    bool WorthMaking() const { return _best.Ball && _best.Climb >= 0.25f; }

    ThrowPlanner& _planner;
    InputManager& _rig;
    const GameplayConfiguration& _config;
    const Camera* _camera = nullptr;
    ScreenView _view;
    FlightModel _model;
    bool _gameplay = false;
    float _higher = 0.0f;      // the higher ball's height now
    int _steps = 0;            // of a followed flight
    float _finishFloor = 0.0f; // the lowest a finish wall reaches
    std::vector<Thrower> _throwers;
    ThrowPlan _best;

    // Per search.
    bool _climbsOnly = true;
    float _lowest = 0.0f; // walls lower than this do not count
    std::vector<std::uint8_t> _tried;
    // Per flight, for the thrown ball (0) and the anchor (1, when a booster throws both).
    std::vector<Stick> _sticks[2];
    std::vector<std::uint8_t> _overWanted[2]; // per step, for the both-stick bonus of a booster throw
};

ThrowPlanner::ClimbSearch::ClimbSearch(ThrowPlanner& planner, InputManager& rig, Rigidbody* held)
    : _planner(planner), _rig(rig), _config(*GameplayConfiguration::Instance(planner._world))
{
    _best.Score = -1e30f;
    const Rigidbody* left = rig.RigidbodyLeft.Get();
    const Rigidbody* right = rig.RigidbodyRight.Get();
    if (!left || !right)
        return;
    planner.TakeSnapshot(rig);
    _camera = Camera::Main(planner._world);
    _view = planner.ViewOf(_camera);
    _model = planner.Model(rig);
    _gameplay = GameManager::Instance(planner._world).GetGameState() == GameState::Gameplay;
    _higher = std::max(left->GetTransform().Position().y, right->GetTransform().Position().y);
    _steps = static_cast<int>(kPredictSeconds / _model.StepSeconds);
    // A flight whose energy cannot lift it to the finish cannot finish.
    _finishFloor = (planner._uncachedLayers & planner._wallMask) ? -std::numeric_limits<float>::max()
                                                                 : std::numeric_limits<float>::max();
    for (const SceneBox& box : planner._boxes)
        if (box.Kind == SpecialAreaType::Finish)
            _finishFloor = std::min(_finishFloor, box.Min.y);
    FindThrowers(held);
}

void ThrowPlanner::ClimbSearch::FindThrowers(Rigidbody* held)
{
    for (Rigidbody* ball : {_rig.RigidbodyLeft.Get(), _rig.RigidbodyRight.Get()})
    {
        if (held ? ball != held
                 : !_rig.CanSelectRigidbody(*ball) || !_planner.GrabPointWith(_camera, _rig, *ball))
            continue;
        Thrower t;
        t.Ball = ball;
        t.AnchorBody = OtherOf(_rig, *ball);
        t.Index = ball == _rig.RigidbodyLeft.Get() ? 0 : 1;
        t.Anchor = t.AnchorBody->GetTransform().Position();
        // The leash: for a ball already held it is what the finger has left of it.
        const float grab =
            held ? _rig.StartingLength() : glm::distance(ball->GetTransform().Position(), t.Anchor);
        const float leash = grab > _config.RigidbodiesMaxDistance ? grab : _config.RigidbodiesMaxDistance;
        const std::optional<float> planeZ = _planner.PlaneDepthAt(glm::vec2(t.Anchor));
        if (!planeZ)
            continue;
        t.PlaneZ = *planeZ;
        const float dz = *planeZ - t.Anchor.z;
        t.Longest = std::sqrt(std::max(0.0f, leash * leash - dz * dz)) * 0.995f;
        const SpecialAreaType anchorKind = KindOf(_rig, *t.AnchorBody);
        t.Booster = anchorKind == SpecialAreaType::Booster;
        t.Finish = anchorKind == SpecialAreaType::Finish;
        t.BallState = Predicted(*ball);
        t.AnchorState = Predicted(*t.AnchorBody);
        _throwers.push_back(t);
    }
}

ThrowPlan ThrowPlanner::ClimbSearch::Plan()
{
    if (_throwers.empty())
        return _best;
    // Climbs first; when there is none worth making, any wall anywhere.
    Search(true, false);
    if (!WorthMaking())
        Search(false, false);
    // Nothing on the coarse grid or near it: the whole fine grid, so that a narrow chance is not missed.
    if (!_best.Ball)
    {
        Search(true, true);
        if (!WorthMaking())
            Search(false, true);
    }
    return _best;
}

// A search looks only for climbs (walls from a little below the higher ball up, throws that do not aim
// down), or for any wall anywhere. The coarse pass tries every kCoarseStride-th direction with the
// longer pulls, strongest and straightest up first, so that good sticks are found early and later
// flights are cut short; the fine pass then looks around the best few coarse throws. `exhaustive` tries
// the whole fine grid instead.
void ThrowPlanner::ClimbSearch::Search(bool climbsOnly, bool exhaustive)
{
    _climbsOnly = climbsOnly;
    _lowest = climbsOnly ? _higher - 1.0f : -1e30f;
    _tried.assign(_throwers.size() * kAngleSteps * kPulls.size(), 0);
    const int throwers = static_cast<int>(_throwers.size());
    constexpr int kPullCount = static_cast<int>(kPulls.size());
    if (exhaustive)
    {
        for (int t = 0; t < throwers; ++t)
            for (int a = 0; a < kAngleSteps; ++a)
                for (int p = 0; p < kPullCount; ++p)
                    TryOnce(t, a, p);
        return;
    }

    std::vector<Tried> coarse;
    for (int p : kCoarsePulls)
        for (int t = 0; t < throwers; ++t)
            for (int turn = 0; turn <= kAngleSteps / 2; turn += kCoarseStride)
                for (int side : {1, -1})
                {
                    if (side < 0 && (turn == 0 || turn == kAngleSteps / 2))
                        continue;
                    if (const std::optional<Tried> tried = TryOnce(t, kAngleSteps / 4 + side * turn, p))
                        coarse.push_back(*tried);
                }
    std::stable_sort(coarse.begin(), coarse.end(),
                     [](const Tried& a, const Tried& b) { return a.Score > b.Score; });

    // Around each of the best coarse throws: the other pulls in its direction, then the directions
    // between it and its coarse neighbours with the best pull, then the pulls in the best direction.
    for (std::size_t i = 0; i < coarse.size() && i < kRefineAround; ++i)
    {
        if (coarse[i].Score <= -1e29f)
            break;
        Tried centre = coarse[i];
        const auto consider = [&](int angle, int pull)
        {
            if (const std::optional<Tried> tried = TryOnce(centre.Thrower, angle, pull);
                tried && tried->Score > centre.Score)
                centre = *tried;
        };
        for (int p = kPullCount - 1; p >= 0; --p)
            consider(coarse[i].Angle, p);
        const int pull = centre.Pull;
        for (int d = 1; d < kCoarseStride; ++d)
            for (int side : {1, -1})
                consider(coarse[i].Angle + side * d, pull);
        const int angle = centre.Angle;
        for (int p = kPullCount - 1; p >= 0; --p)
            consider(angle, p);
    }
}

std::optional<ThrowPlanner::ClimbSearch::Tried> ThrowPlanner::ClimbSearch::TryOnce(int thrower, int angle,
                                                                                   int pull)
{
    angle = (angle % kAngleSteps + kAngleSteps) % kAngleSteps;
    if (_climbsOnly && std::sin(6.2831853f * static_cast<float>(angle) / kAngleSteps) < -0.35f)
        return std::nullopt; // aims down
    std::uint8_t& tried =
        _tried[(static_cast<std::size_t>(thrower) * kAngleSteps + static_cast<std::size_t>(angle)) *
                   kPulls.size() +
               static_cast<std::size_t>(pull)];
    if (tried)
        return std::nullopt;
    tried = 1;
    return Tried{thrower, angle, pull, TryThrow(_throwers[static_cast<std::size_t>(thrower)], angle, pull)};
}

float ThrowPlanner::ClimbSearch::TryThrow(const Thrower& t, int angleIndex, int pullIndex)
{
    // The finger's point and the launch the rig makes of it.
    const float angle = 6.2831853f * static_cast<float>(angleIndex) / kAngleSteps;
    const glm::vec2 direction(std::cos(angle), std::sin(angle)); // the way the ball is thrown
    const float pull = t.Longest * kPulls[static_cast<std::size_t>(pullIndex)];
    if (pull < 0.3f)
        return -1e30f;
    const glm::vec3 touch(glm::vec2(t.Anchor) - direction * pull, t.PlaneZ);
    if (!OnScreen(_view, touch))
        return -1e30f;
    const std::optional<Launch> launch = _planner.LaunchFor(touch, t.Anchor);
    if (!launch)
        return -1e30f;

    Rigidbody& ball = *t.Ball;
    Rigidbody& anchorBody = *t.AnchorBody;
    PredictedBall thrown = t.BallState;
    PredictedBall other = t.AnchorState;
    thrown.Position = launch->Held;
    float force = launch->Force;
    float mass = ball.Mass;
    if (t.Finish)
    {
        mass = InputManager::kFinishMass;
        thrown.UseGravity = false;
        force *= InputManager::kFinishForceFactor * _config.YardstickForceModifier;
    }
    else if (t.Booster)
        force *= _config.BoosterForceModifier;
    thrown.InverseMass = 1.0f / mass;
    thrown.Velocity = glm::vec3(glm::vec2(launch->Direction) * force / mass, 0.0f);
    if (t.Booster)
    {
        other.InverseMass = 1.0f / anchorBody.Mass;
        other.Velocity = glm::vec3(glm::vec2(launch->Direction) * force / anchorBody.Mass, 0.0f);
    }
    PredictedBall& predictedLeft = t.Index == 0 ? thrown : other;
    PredictedBall& predictedRight = t.Index == 0 ? other : thrown;

    // Follow the flight, noting per step the wall each flying ball could be stuck on. A flight on a fixed
    // anchor under gravity alone is cut once its energy cannot lift it to a better stick than the best.
    const int flying = t.Booster ? 2 : 1;
    const glm::vec3& gravity = _model.Gravity;
    const bool boundable = flying == 1 && thrown.UseGravity && other.InverseMass == 0.0f &&
                           gravity.x == 0.0f && gravity.z == 0.0f && gravity.y < 0.0f;
    Run runs[2];
    for (int which = 0; which < flying; ++which)
    {
        _sticks[which].clear();
        if (t.Booster)
            _overWanted[which].assign(static_cast<std::size_t>(_steps), 0);
    }
    const float floorY = std::min(t.Anchor.y, launch->Held.y) - 4.0f;
    for (int k = 0; k < _steps; ++k)
    {
        _model.Step(predictedLeft, predictedRight);
        for (int which = 0; which < flying; ++which)
        {
            const PredictedBall& p = which == 0 ? thrown : other;
            WallSample wall;
            if (p.Position.y >= _lowest)
                wall = _planner.WallSampleAt(_rig, p.Position, which == 0 ? t.Index : 1 - t.Index);
            Extend(runs[which], which, k, p, wall, t.Booster);
        }
        if (k * _model.StepSeconds > 0.5f && thrown.Position.y < floorY)
            break;
        if (boundable && !runs[0].Wall)
        {
            const float top = _model.HeightBound(thrown, other.Position);
            float bound = top - _higher + 0.04f * 15.0f;
            if (_gameplay && top >= _finishFloor)
                bound += kFinishBonus;
            if (top < _lowest || bound <= _best.Score)
                break;
        }
    }
    for (int which = 0; which < flying; ++which)
        EndRun(runs[which], which);

    // Score each chance: the climb, a little for a long run, less for a late one; the finish beats all.
    float own = -1e30f;
    for (int which = 0; which < flying; ++which)
        for (const Stick& s : _sticks[which])
        {
            const float climb = s.Position.y - _higher;
            float score = climb + 0.04f * static_cast<float>(std::min(s.Length, 15)) -
                          0.1f * static_cast<float>(s.Pick) * _model.StepSeconds;
            if (_gameplay && s.Kind == SpecialAreaType::Finish)
                score += kFinishBonus;
            if (t.Booster && _overWanted[1 - which][static_cast<std::size_t>(s.Pick)])
                score += 1.0f; // both balls stick at once
            own = std::max(own, score);
            if (score > _best.Score)
            {
                _best.Score = score;
                _best.Ball = &ball;
                _best.TouchWorld = touch;
                _best.HeldPosition = launch->Held;
                _best.Pull = launch->Pull;
                _best.LaunchSpeed = force / mass;
                _best.BothThrown = t.Booster;
                _best.TargetBall = which == 0 ? &ball : &anchorBody;
                _best.Target = s.Wall;
                _best.TargetKind = s.Kind;
                _best.PressAfter = static_cast<double>(s.Pick + 1) * _model.StepSeconds;
                _best.StickPoint = s.Position;
                _best.Climb = climb;
            }
        }
    return own;
}

void ThrowPlanner::ClimbSearch::Extend(Run& run, int which, int step, const PredictedBall& ball,
                                       const WallSample& wall, bool both)
{
    if (!wall.Wanted)
    {
        EndRun(run, which);
        return;
    }
    if (both)
        _overWanted[which][static_cast<std::size_t>(step)] = 1;
    // The inner step of a run that is highest, less a little for speed, is where the tap aims.
    const float value = ball.Position.y - 0.02f * glm::length(ball.Velocity);
    if (run.Wall == wall.Wall)
    {
        // The step before this one is now an inner step of the run.
        if (run.Last > run.Start && (run.Pick < 0 || run.LastValue > run.PickValue))
        {
            run.Pick = run.Last;
            run.PickValue = run.LastValue;
            run.PickPosition = run.LastPosition;
        }
        ++run.Length;
    }
    else
    {
        EndRun(run, which);
        run.Wall = wall.Wall;
        run.Kind = wall.Kind;
        run.Start = step;
        run.Length = 1;
        run.Pick = -1;
    }
    run.Last = step;
    run.LastValue = value;
    run.LastPosition = ball.Position;
}

void ThrowPlanner::ClimbSearch::EndRun(Run& run, int which)
{
    if (run.Wall && run.Length >= 4)
        _sticks[which].push_back(Stick{run.Pick, run.PickPosition, run.Wall, run.Kind, run.Length});
    run.Wall = nullptr;
}

ThrowPlan ThrowPlanner::PlanClimb(InputManager& rig, Rigidbody* held)
{
    return ClimbSearch(*this, rig, held).Plan();
}

// ---- The yardstick throw ----

ThrowPlan ThrowPlanner::PlanYardstick(InputManager& rig, Rigidbody* held)
{
    ThrowPlan plan;
    TakeSnapshot(rig);
    const Camera* camera = Camera::Main(_world);
    const GameplayConfiguration& config = *GameplayConfiguration::Instance(_world);
    Rigidbody* candidates[2] = {rig.RigidbodyLeft.Get(), rig.RigidbodyRight.Get()};
    // The ball whose anchor sits on the finish makes the yardstick throw; either will do otherwise.
    if (candidates[0] && candidates[1] && KindOf(rig, *candidates[0]) == SpecialAreaType::Finish)
        std::swap(candidates[0], candidates[1]);
    for (Rigidbody* ball : candidates)
    {
        if (!ball ||
            (held ? ball != held : !rig.CanSelectRigidbody(*ball) || !GrabPointWith(camera, rig, *ball)))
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
            if (!launch || !ScreenPointOn(camera, touch))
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
