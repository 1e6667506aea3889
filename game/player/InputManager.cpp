// InputManager: the rig's pointer handling, the held ball, the launch, slow motion and trails, sticking to
// walls with the special-area rules, the flight correction, the watchdog and the yardstick start. The
// rules of the launch, the leash and the walls are LaunchRules'.
//
// Index
//   ---- Description and creation ----
//   ---- Watchers of the flight ----
//   ---- Queries ----
//   ---- Per frame ----          guards, pointer, camera follow point
//   ---- Per physics step ----   the held ball, then the flying ball
//   ---- Launch ----
//   ---- Slow motion and trails ----
//   ---- Sticking ----
//   ---- Watchdog and joint ----

#include "game/player/InputManager.h"

#include "engine/core/Assert.h"
#include "engine/core/WakeList.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/camera/HapticsManager.h"
#include "game/camera/TimeManager.h"
#include "game/core/DelayedCall.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/Message.h"
#include "game/core/NameTables.h"
#include "game/ui/GuiMenuPanel.h"
#include "game/util/MathHelper.h"
#include "game/util/Vector3Extensions.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace tether
{
namespace
{
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
} // namespace

// ---- Description and creation ----

void InputManager::Describe(Fields<InputManager>& fields)
{
    fields.Add("RigidbodyLeft", &InputManager::RigidbodyLeft);
    fields.Add("RigidbodyRight", &InputManager::RigidbodyRight);
    fields.Add("LeftSplashParticle", &InputManager::LeftSplashParticle);
    fields.Add("RightSplashParticle", &InputManager::RightSplashParticle);
    fields.Add("CameraFollow", &InputManager::CameraFollow);
    fields.Add("DefaultTrialParticles", &InputManager::DefaultTrialParticles);
    fields.Add("BoostTrialParticles", &InputManager::BoostTrialParticles);
    fields.Method("BreakJoint", &InputManager::BreakJoint);
}

void InputManager::Awake()
{
    instance(GetWorld()) = this;
    _playerInputMask = LayerMask::GetMask(GetWorld(), game::Layers::PLAYER_INPUT);
    _inputMask = LayerMask::GetMask(GetWorld(), game::Layers::INPUT);
    _wallMask = LayerMask::GetMask(GetWorld(), game::Layers::WALL);
    _obstacleMask = LayerMask::GetMask(GetWorld(), game::Layers::DEFAULT);
    _surfaceMask = LayerMask::GetMask(GetWorld(), game::Layers::INPUT, game::Layers::DEFAULT);
    _constraintsDefault = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;
    _constraintsNoZ = Rigidbody::kFreezeRotation;
}

void InputManager::OnEnable()
{
    _gameStateKnown = false; // the state may have changed unheard while this was off
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &InputManager::OnGameStateChange);
}

void InputManager::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &InputManager::OnGameStateChange);
    // A rig that goes (destroyed, or off) may leave a watcher's answer changed.
    if (!GetWorld().IsTearingDown())
        WakeWatchers(GetWorld());
}

void InputManager::OnGameStateChange(GameState /*gameState*/, GameState /*previousGameState*/)
{
    // Read as it is now: a listener may have changed it again before this one heard of the first change.
    _gameState = GameManager::Instance(GetWorld()).GetGameState();
    _gameStateKnown = true;
}

GameState InputManager::CurrentGameState()
{
    if (!_gameStateKnown)
    {
        _gameState = GameManager::Instance(GetWorld()).GetGameState();
        _gameStateKnown = true;
    }
    return _gameState;
}

const GameplayConfiguration& InputManager::Config() const
{
    const GameplayConfiguration* config = GameplayConfiguration::Instance(GetWorld());
    TETHER_ASSERT(config, "the rig needs a GameplayConfiguration asset in assets/_Configuration");
    return *config;
}

// ---- Watchers of the flight ----

namespace
{
struct MotionWatchers
{
    WakeList watchers;
};
} // namespace

void InputManager::WakeOnMotion(Component& watcher, Component::Pass pass)
{
    watcher.GetWorld().Local<MotionWatchers>().watchers.Keep(watcher, pass);
}

void InputManager::WakeWatchers(World& world)
{
    world.Local<MotionWatchers>().watchers.WakeAll();
}

void InputManager::MotionChanged()
{
    if (_isRigidbodyInMotion == _heardInMotion && _bothRigidbodiesInMotion == _heardBoth)
        return;
    _heardInMotion = _isRigidbodyInMotion;
    _heardBoth = _bothRigidbodiesInMotion;
    WakeWatchers(GetWorld());
}

// ---- Queries ----

Rigidbody* InputManager::SelectedRigidbody() const
{
    return _selectedRigidbody.Get();
}

Rigidbody* InputManager::OtherRigidbody() const
{
    return _selectedRigidbody == RigidbodyLeft ? RigidbodyRight.Get() : RigidbodyLeft.Get();
}

float InputManager::RigidbodiesDistanceNoZ() const
{
    const Rigidbody* left = RigidbodyLeft.Get();
    const Rigidbody* right = RigidbodyRight.Get();
    if (!left || !right)
        return 0.0f;
    return DistanceNoZ(left->Position(), right->Position());
}

float InputManager::DistanceNoZ(glm::vec3 a, glm::vec3 b)
{
    a.z = 0.0f;
    b.z = 0.0f;
    return glm::distance(a, b);
}

RaycastHit InputManager::PerformRaycast(const glm::vec3& screenPoint, LayerMask mask) const
{
    return PerformRaycast(PointerRay(screenPoint), mask);
}

std::optional<Ray> InputManager::PointerRay(const glm::vec3& screenPoint) const
{
    const Camera* camera = Camera::Main(GetWorld());
    if (!camera)
        return std::nullopt;
    return camera->ScreenPointToRay(screenPoint);
}

RaycastHit InputManager::PerformRaycast(const std::optional<Ray>& ray, LayerMask mask) const
{
    if (!ray)
        return RaycastHit{};
    if (std::optional<RaycastHit> hit =
            GetWorld().GetSystem<PhysicsWorld>().Raycast(*ray, kPointerRayLength, mask))
        return *hit;
    return RaycastHit{};
}

bool InputManager::CanSelectRigidbody(const Rigidbody& rigidbody) const
{
    const Rigidbody* left = RigidbodyLeft.Get();
    const Rigidbody* right = RigidbodyRight.Get();
    if (left && right && left->IsKinematic && right->IsKinematic)
        return true;
    return !rigidbody.IsKinematic;
}

RigBall InputManager::SideOf(const Rigidbody& ball) const
{
    return &ball == RigidbodyRight.Get() ? RigBall::Right : RigBall::Left;
}

Rigidbody* InputManager::OtherBall(const Rigidbody& ball) const
{
    return &ball == RigidbodyLeft.Get() ? RigidbodyRight.Get() : RigidbodyLeft.Get();
}

float InputManager::LaunchForce(float distance, float maxDistance, float maxForce)
{
    return LaunchRules::LaunchForce(distance, maxDistance, maxForce);
}

// ---- Per frame ----

bool InputManager::MenuBlocksInput() const
{
    return GuiMenuPanel::Instance(GetWorld()).BlockInput();
}

void InputManager::Update()
{
    const GameState state = CurrentGameState();
    if (state == GameState::GameOverWin)
        return;
    if (state == GameState::Menu && MenuBlocksInput())
        return;
    UpdateInput();
    UpdateCamera();
    UpdateSlowMo();
    UpdateParticles();
    UpdateWatchdog();
}

void InputManager::UpdateInput()
{
    const Input& input = GetWorld().GetSystem<Input>();
    const glm::vec3 pointer(input.PointerPosition(), 0.0f);

    if (input.GetPointerDown())
    {
        if (_isRigidbodyInMotion)
        {
            // A stick-now command: the flying ball (and, when both fly, the other one too) sticks to the
            // wall right behind it, if that wall takes it. It grabs nothing.
            if (Rigidbody* selected = _selectedRigidbody.Get())
                if (std::optional<RaycastHit> hit = WallBehind(*selected); hit && hit->Collider)
                    TryStickToWall(*hit->Collider, *selected);
            if (_bothRigidbodiesInMotion)
                if (Rigidbody* other = OtherRigidbody())
                    if (std::optional<RaycastHit> hit = WallBehind(*other); hit && hit->Collider)
                        TryStickToWall(*hit->Collider, *other);
            const Rigidbody* left = RigidbodyLeft.Get();
            const Rigidbody* right = RigidbodyRight.Get();
            if ((left && left->IsKinematic) || (right && right->IsKinematic))
            {
                _bothRigidbodiesInMotion = false;
                MotionChanged();
            }
            return;
        }

        // One camera ray through the finger finds the ball, then the touch plane.
        const std::optional<Ray> ray = PointerRay(pointer);
        const RaycastHit hit = PerformRaycast(ray, _playerInputMask);
        Rigidbody* ball = hit.Rigidbody.Get();
        if (!hit.Collider || !ball || !CanSelectRigidbody(*ball))
            return;
        _isTouchDown = true;
        const RaycastHit plane = PerformRaycast(ray, _inputMask);
        _touchPosition = glm::vec3(plane.Point.x, plane.Point.y, -1.0f);
        _selectedRigidbody = ball;
        ball->SetConstraints(_constraintsNoZ);
        ball->SetKinematic(true);
        if (const Rigidbody* other = OtherRigidbody())
            _startingLength =
                glm::distance(ball->GetTransform().Position(), other->GetTransform().Position());
        TouchingAreaRecordOf(*ball) = SpecialAreaType::None;
        return;
    }

    if (input.GetPointer())
    {
        _touchPosition = PerformRaycast(pointer, _inputMask).Point;
        return;
    }

    if (input.GetPointerUp())
    {
        if (_isTouchDown)
            UseForce();
        _isTouchDown = false;
    }
}

void InputManager::UpdateCamera()
{
    Transform* follow = CameraFollow.Get();
    if (!follow)
        return;
    if (const Rigidbody* selected = _isRigidbodyInMotion ? _selectedRigidbody.Get() : nullptr)
    {
        const glm::vec3 p = selected->Position();
        follow->SetPosition(glm::vec3(p.x, p.y, 0.0f));
        return;
    }
    const Rigidbody* left = RigidbodyLeft.Get();
    const Rigidbody* right = RigidbodyRight.Get();
    if (!left || !right)
        return;
    const glm::vec3 mid = (left->Position() + right->Position()) * 0.5f;
    follow->SetPosition(glm::vec3(mid.x, mid.y, 0.0f));
}

// ---- Per physics step ----

void InputManager::FixedUpdate()
{
    const float dt = GetWorld().GetTime().FixedDeltaTime;
    if (_isTouchDown)
        HoldSelectedRigidbody(dt);
    if (_isRigidbodyInMotion)
        CorrectFlight(dt);
}

std::optional<RaycastHit> InputManager::SurfaceBehind(const glm::vec3& origin) const
{
    return GetWorld().GetSystem<PhysicsWorld>().Raycast(origin, kForward, kSurfaceRayLength, _surfaceMask);
}

float InputManager::SurfaceDepthBehind(const glm::vec3& origin) const
{
    const std::optional<RaycastHit> hit = SurfaceBehind(origin);
    return hit ? hit->Point.z : 0.0f;
}

void InputManager::HoldSelectedRigidbody(float /*fixedDeltaTime*/)
{
    Rigidbody* selected = _selectedRigidbody.Get();
    const Rigidbody* other = OtherRigidbody();
    if (!selected || !other)
        return;
    const glm::vec3 touch = _touchPosition;
    const glm::vec3 anchor = other->Position();
    const float maxDistance = Config().RigidbodiesMaxDistance;
    const float distance = glm::distance(touch, anchor);

    // A grab made farther apart than R starts the leash at the grab distance, which only shrinks toward R.
    const float leash = LaunchRules::LeashLength(_startingLength, maxDistance);
    glm::vec3 target = touch;
    if (distance > leash)
        target = anchor + MathHelper::DirectionTo(anchor, touch) * leash;
    else if (_startingLength > maxDistance)
        _startingLength = distance;

    // One unit in front of whatever surface lies behind the target point.
    const float surface = SurfaceDepthBehind(target - glm::vec3(0.0f, 0.0f, kSurfaceRayBack));
    selected->SetPosition(glm::vec3(target.x, target.y, surface - 1.0f));
}

void InputManager::CorrectFlight(float fixedDeltaTime)
{
    Rigidbody* selected = _selectedRigidbody.Get();
    if (!selected)
        return;
    const glm::vec3 position = selected->Position();
    bool moved = false;
    // The ball drifts only when it is more than a unit in front of the surface behind it: a box known to
    // stand within a unit behind it rules that out without the probe (this runs once per physics step, so
    // the box was kept in an earlier step).
    if (!_surfaceCap.Bounds(position, kSurfaceRayLength, _surfaceMask, position.z + 1.0f + kSurfaceTolerance))
    {
        const std::optional<RaycastHit> hit = SurfaceBehind(position);
        _surfaceCap.Keep(position, hit);
        const float surface = hit ? hit->Point.z : 0.0f;
        if (position.z < surface - 1.0f - kSurfaceTolerance)
        {
            selected->SetConstraints(_constraintsNoZ);
            selected->SetPosition(Vector3Extensions::MoveTowards(
                position, glm::vec3(position.x, position.y, surface), kFlightDriftSpeed * fixedDeltaTime));
            moved = true;
        }
    }
    if (_jointBroke)
        return;

    // The rope's hard limit: at full stretch the free ball stops dead (the left one when both fly). Unless
    // the drift above moved it, the flying ball is still where it was read (the distance is the same
    // either way round, bit for bit: a - b is exactly -(b - a)).
    // Each ball is looked up once (OtherBall's rule: the right one for the left ball, else the left one).
    Rigidbody* left = RigidbodyLeft.Get();
    Rigidbody* right = RigidbodyRight.Get();
    const Rigidbody* other = selected == left ? right : left;
    const bool rigBall = selected == left || selected == right;
    const float distance =
        moved || !rigBall || !other ? RigidbodiesDistanceNoZ() : DistanceNoZ(position, other->Position());
    if (distance >= Config().MaxBallsDistance)
    {
        Rigidbody* free = left && left->IsKinematic ? right : left;
        if (free)
            free->SetVelocity(glm::vec3(0.0f));
    }
}

// ---- Launch ----

void InputManager::UseForce()
{
    Rigidbody* selected = _selectedRigidbody.Get();
    Rigidbody* other = OtherRigidbody();
    if (!selected || !other)
        return;
    // Released exactly on the other ball there is no direction to throw along, so nothing is thrown, as
    // after a press on no ball.
    const GameplayConfiguration& config = Config();
    const std::optional<LaunchPlan> plan =
        LaunchRules::PlanLaunch(selected->GetTransform().Position(), other->GetTransform().Position(),
                                OtherRbRestingOn(), config.RigidbodiesMaxDistance, config.MaxForce,
                                config.BoosterForceModifier, config.YardstickForceModifier);
    if (!plan)
        return;
    _startingForceVector = plan->Direction;
    const float impulse = plan->Impulse;
    const bool yardstick = plan->Yardstick;
    const bool both = plan->Both;
    if (yardstick)
    {
        selected->SetUseGravity(false);
        selected->SetMass(kFinishMass);
    }
    AddForceToSelected(impulse);
    if (both)
        AddForceToOther(impulse);
    if (yardstick || both)
        SwitchToBoostTrails();
    World& world = GetWorld();
    _forceUsedTime.Set(static_cast<float>(world.GetTime().ScaledTime));
    HapticsManager::Instance(world).PlayActionVibration();
}

void InputManager::AddForceToSelected(float force)
{
    Rigidbody* selected = _selectedRigidbody.Get();
    if (!selected)
        return;
    selected->SetConstraints(_constraintsDefault);
    selected->SetKinematic(false);
    selected->AddForce(_startingForceVector * force, ForceMode::Impulse);
    _isRigidbodyInMotion = true;
    MotionChanged();
    DelayedCall::Invoke(
        *this,
        [this]
        {
            if (_isRigidbodyInMotion)
                _isFirstForceMovement = true;
        },
        kSlowMoArmDelay);
}

void InputManager::AddForceToOther(float force)
{
    Rigidbody* other = OtherRigidbody();
    if (!other)
        return;
    other->SetConstraints(_constraintsDefault);
    other->SetKinematic(false);
    other->AddForce(_startingForceVector * force, ForceMode::Impulse);
    _bothRigidbodiesInMotion = true;
    MotionChanged();
}

SpecialAreaType& InputManager::TouchingAreaRecordOf(const Rigidbody& ball)
{
    return SideOf(ball) == RigBall::Right ? _rightRbTouchingAreaType : _leftRbTouchingAreaType;
}

SpecialAreaType InputManager::TouchingAreaTypeOf(const Rigidbody& ball) const
{
    return SideOf(ball) == RigBall::Right ? _rightRbTouchingAreaType : _leftRbTouchingAreaType;
}

SpecialAreaType InputManager::OtherRbRestingOn() const
{
    return OtherRigidbody() == RigidbodyRight.Get() ? _rightRbTouchingAreaType : _leftRbTouchingAreaType;
}

// ---- Slow motion and trails ----

void InputManager::UpdateSlowMo()
{
    if (!_isRigidbodyInMotion || !Config().UseSlowMo)
        return;
    World& world = GetWorld();
    const Time& time = world.GetTime();
    if (_isFirstForceMovement)
    {
        const Rigidbody* selected = _selectedRigidbody.Get();
        if (selected && glm::length(selected->Velocity()) < Config().SlowMoThreshold)
        {
            TimeManager::Instance(world).SetTimeScale(kSlowMoTimeScale, 0.0f);
            _slowMoStarted = true;
            _isFirstForceMovement = false;
            _slowMoTimer.Set(static_cast<float>(time.ScaledTime) + kSlowMoDuration);
        }
        return;
    }
    if (_slowMoTimer.IsSet() && _slowMoTimer.Passed(time))
    {
        TimeManager::Instance(world).SetTimeScale(1.0f, kSlowMoReturnTime);
        _slowMoTimer.Reset();
    }
}

// A restart or the menu may tear the rig down mid-throw: its slow motion (or the return to normal speed)
// ends with it, or the next level would run at 0.2 until some later throw ends a slow motion of its own.
// Only the rig's own change is undone: the tutorial's near-freeze (another scale, set without a tween)
// stays as the tutorial left it.
void InputManager::OnDestroy()
{
    World& world = GetWorld();
    if (!_slowMoStarted || world.IsTearingDown())
        return;
    TimeManager* timeManager = world.FindObjectOfType<TimeManager>();
    if (!timeManager)
        return;
    const bool slowed = world.GetTime().TimeScale == kSlowMoTimeScale;
    const bool returning = world.GetSystem<Tweens>().IsPlaying(TimeManager::kTweenId);
    if (slowed || returning)
        timeManager->SetTimeScale(1.0f, 0.0f); // kills the return tween too
}

void InputManager::UpdateParticles()
{
    if (!_bothRigidbodiesInMotion || BoostTrialParticles.empty())
        return;
    const GameObject* firstBoost = BoostTrialParticles[0].Get();
    if (!firstBoost || !firstBoost->ActiveSelf())
        return;
    if (!(_forceUsedTime.TimeFromNow(GetWorld().GetTime()) > kTrailReturnDelay))
        return;
    const Rigidbody* left = RigidbodyLeft.Get();
    const Rigidbody* right = RigidbodyRight.Get();
    if ((left && left->Velocity().y <= 0.0f) || (right && right->Velocity().y <= 0.0f))
        SwitchToDefaultTrails();
}

void InputManager::SwitchToBoostTrails()
{
    for (std::size_t i = 0; i < DefaultTrialParticles.size(); ++i)
    {
        if (GameObject* trail = DefaultTrialParticles[i].Get())
            trail->SetActive(false);
        if (i < BoostTrialParticles.size())
            if (GameObject* boost = BoostTrialParticles[i].Get())
                boost->SetActive(true);
    }
}

void InputManager::SwitchToDefaultTrails()
{
    for (std::size_t i = 0; i < DefaultTrialParticles.size(); ++i)
    {
        if (GameObject* trail = DefaultTrialParticles[i].Get())
            trail->SetActive(true);
        if (i < BoostTrialParticles.size())
            if (GameObject* boost = BoostTrialParticles[i].Get())
                boost->SetActive(false);
    }
}

// ---- Sticking ----

std::optional<RaycastHit> InputManager::WallBehind(const Rigidbody& ball) const
{
    return GetWorld().GetSystem<PhysicsWorld>().Raycast(ball.GetTransform().Position(), kForward,
                                                        kStickRayLength, _wallMask);
}

bool InputManager::CanStickToWall(const Collider& wall, const Rigidbody& ball) const
{
    return LaunchRules::AreaTakesBall(LaunchRules::AreaKindOf(wall), SideOf(ball));
}

void InputManager::TryStickToWall(Collider& wall, Rigidbody& ball)
{
    // The ball records the kind of a wall that takes it (None for a plain wall); a refused ball keeps its
    // record.
    const bool accepted = CanStickToWall(wall, ball);
    if (accepted)
        TouchingAreaRecordOf(ball) = LaunchRules::AreaKindOf(wall);
    if (_bothRigidbodiesInMotion)
        SwitchToDefaultTrails();
    if (accepted)
    {
        StickToWall(ball);
        CheckForWin(wall);
    }
}

void InputManager::StickToWall(Rigidbody& ball)
{
    ball.SetKinematic(true);
    ball.SetConstraints(_constraintsNoZ);

    World& world = GetWorld();
    const glm::vec3 start = ball.Position();
    const Ref<Rigidbody> body = &ball;
    const Ref<GameObject> splash = &ball == RigidbodyLeft.Get() ? LeftSplashParticle : RightSplashParticle;
    world.GetSystem<Tweens>()
        .To([body, start]() { return body ? body->Position() : start; },
            [body](const glm::vec3& position)
            {
                if (body)
                    body->MovePosition(position);
            },
            glm::vec3(start.x, start.y, 0.0f), kSnapDuration)
        .SetEase(Ease::OutCubic)
        .SetTarget(Ref<Object>(&ball))
        .OnComplete(
            [self = Ref<InputManager>(this), splash]
            {
                if (InputManager* rig = self.Get())
                    rig->StartRoutine(rig->SplashRoutine(splash));
            });

    _isRigidbodyInMotion = false;
    MotionChanged();
    _isFirstForceMovement = false;
    if (Config().UseSlowMo && _slowMoTimer.IsSet())
    {
        _slowMoTimer.Reset();
        TimeManager::Instance(world).SetTimeScale(1.0f, 0.0f);
    }
    HapticsManager::Instance(world).PlayActionVibration();
}

Routine InputManager::SplashRoutine(Ref<GameObject> splash)
{
    if (GameObject* effect = splash.Get())
        effect->SetActive(true);
    co_await Seconds(kSplashTime);
    if (GameObject* effect = splash.Get())
        effect->SetActive(false);
}

void InputManager::CheckForWin(const Collider& wall)
{
    // Only the finish asks for the game manager (the lookup makes one where there is none).
    const SpecialAreaType kind = LaunchRules::AreaKindOf(wall);
    if (kind != SpecialAreaType::Finish)
        return;
    GameManager& game = GameManager::Instance(GetWorld());
    if (LaunchRules::OpensYardstick(kind, game.GetGameState()))
        game.OnYardstickStart();
}

// ---- Watchdog and joint ----

void InputManager::UpdateWatchdog()
{
    if (!_isRigidbodyInMotion || _bothRigidbodiesInMotion)
    {
        _watchdogTimer.Reset();
        return;
    }
    const Rigidbody* selected = _selectedRigidbody.Get();
    if (!selected)
        return;
    if (std::optional<RaycastHit> hit = WallBehind(*selected);
        hit && hit->Collider && CanStickToWall(*hit->Collider, *selected))
    {
        _watchdogTimer.Reset();
        return;
    }
    const Time& time = GetWorld().GetTime();
    if (!_watchdogTimer.IsSet())
    {
        _watchdogTimer.Set(static_cast<float>(time.ScaledTime) + Config().PlayerStuckWatchdogTime);
        return;
    }
    if (_watchdogTimer.Passed(time))
    {
        UnstickBothBalls();
        _watchdogTimer.Reset();
    }
}

void InputManager::UnstickBothBalls()
{
    _isRigidbodyInMotion = true;
    _bothRigidbodiesInMotion = true;
    MotionChanged();
    for (Rigidbody* ball : {RigidbodyLeft.Get(), RigidbodyRight.Get()})
        if (ball && ball->IsKinematic)
        {
            ball->SetConstraints(_constraintsDefault);
            ball->SetKinematic(false);
        }
}

void InputManager::BreakJoint()
{
    _jointBroke = true;
    if (SpringJoint* joint = GetGameObject().GetComponentInChildren<SpringJoint>())
        GetWorld().Destroy(*joint);
}
} // namespace tether
