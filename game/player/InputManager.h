#pragma once
// The player rig controller: one component on the root of the rig, which holds the two balls, the spring
// joint between them, the camera follow point and the trail and splash effects. It turns the one finger
// into the rig's moves:
//   - a press on a ball grabs it and holds it still (kinematic) under the finger;
//   - dragging moves the held ball on a leash around the other ball;
//   - the release throws the held ball toward the other one, harder the farther it was pulled;
//   - a press while a thrown ball flies sticks it to the wall behind it (+z), if that wall accepts it.
// The launch, leash and sticking rules themselves are LaunchRules, which the autoplay bot predicts with.
//
// Per frame (unless the game is won, or the menu blocks input): pointer, camera follow point, slow
// motion, trails, watchdog. Per physics step: the held ball is placed, then a flying ball is corrected.
//
// World frame: the rig moves in the x-y plane; +z points from the balls toward the walls and the touch
// plane behind them, so "in front of" a surface means at smaller z.

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ray.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/GameState.h"
#include "game/core/QVTime.h"
#include "game/player/LaunchRules.h"
#include "game/player/SpecialArea.h"
#include "game/player/SurfaceCap.h"

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace tether
{
class Collider;
class GameplayConfiguration;
class Rigidbody;

class InputManager final : public Component
{
    TETHER_COMPONENT(InputManager)

public:
    // This World's rig: the one created last; set when a rig is created, never cleared (a destroyed rig
    // reads as absent).
    static Ref<InputManager>& instance(World& world) { return InstanceSlot<InputManager>::Of(world); }

    // ---- Fixed numbers of the rig ----
    static constexpr float kPointerRayLength = 200.0f; // world units, camera ray through the finger
    static constexpr float kStickRayLength = 3.0f;     // world units, ball to the wall behind it
    static constexpr float kSurfaceRayBack = 3.0f;     // the surface probe starts this far in front
    static constexpr float kSurfaceRayLength = 10.0f;  // world units, probe for the surface behind
    static constexpr float kFlightDriftSpeed = 5.0f;   // world units per second of game time
    // World units: the precision of a cast's hit point. A ball held one unit in front of a surface reads
    // a hair nearer than that in flight; it is not "in front" until it is farther than this.
    static constexpr float kSurfaceTolerance = 1e-3f;
    static constexpr float kSlowMoTimeScale = 0.2f;
    static constexpr float kSlowMoDuration = 0.1f;   // seconds of scaled time
    static constexpr float kSlowMoReturnTime = 0.3f; // real seconds back to normal speed
    static constexpr float kSlowMoArmDelay = 0.3f;   // seconds of scaled time after a launch
    static constexpr float kTrailReturnDelay = 0.2f; // seconds of scaled time after a launch
    static constexpr float kSnapDuration = 0.15f;    // seconds, a stuck ball to z = 0
    static constexpr float kSplashTime = 1.0f;       // seconds of scaled time
    // The yardstick launch's mass (kilograms) and force factor, from LaunchRules.
    static constexpr float kFinishMass = LaunchRules::kFinishMass;
    static constexpr float kFinishForceFactor = LaunchRules::kFinishForceFactor;

    // ---- Engine-set values (the rig template) ----
    Ref<Rigidbody> RigidbodyLeft;
    Ref<Rigidbody> RigidbodyRight;
    Ref<GameObject> LeftSplashParticle;  // shown for 1 s when the left ball sticks
    Ref<GameObject> RightSplashParticle; // shown for 1 s when the right ball sticks
    Ref<Transform> CameraFollow;         // the point the gameplay camera follows; moved every frame
    std::vector<Ref<GameObject>> DefaultTrialParticles; // trails of normal flight
    std::vector<Ref<GameObject>> BoostTrialParticles;   // element i pairs with DefaultTrialParticles[i]

    static void Describe(Fields<InputManager>& fields);

    // ---- Watchers of the flight ----
    // A component that rests from `pass` while the flight state it reads (IsIdle, IsBoostMovement) stands
    // still: every rig of the World wakes it from then on whenever that state changes, and when it goes.
    static void WakeOnMotion(Component& watcher, Component::Pass pass);

    // ---- Queries ----
    bool IsIdle() const { return !_isRigidbodyInMotion; }
    bool IsBoostMovement() const { return _bothRigidbodiesInMotion; }
    Rigidbody* SelectedRigidbody() const;
    // Distance between the balls' body positions with both z taken as 0.
    float RigidbodiesDistanceNoZ() const;
    // Distance between two points with both z taken as 0.
    static float DistanceNoZ(glm::vec3 a, glm::vec3 b);
    // The main camera's ray through screenPoint (pixels), at most kPointerRayLength, against the mask.
    // Nothing hit: the empty record (no collider, no body, point (0, 0, 0)).
    RaycastHit PerformRaycast(const glm::vec3& screenPoint, LayerMask mask) const;
    // Either ball while both are stuck (kinematic); otherwise only a ball that is not kinematic.
    bool CanSelectRigidbody(const Rigidbody& rigidbody) const;
    // Which of the rig's balls `ball` is: Right for RigidbodyRight, Left for any other.
    RigBall SideOf(const Rigidbody& ball) const;
    // The rig's other ball: RigidbodyRight for the left ball, RigidbodyLeft for any other.
    Rigidbody* OtherBall(const Rigidbody& ball) const;

    // The launch impulse for a pull (LaunchRules::LaunchForce).
    static float LaunchForce(float distance, float maxDistance, float maxForce);

    // ---- Sticking and the outcome ----
    void TryStickToWall(Collider& wall, Rigidbody& ball);
    // Whether the wall takes the ball (LaunchRules::AreaTakesBall with the wall's kind).
    bool CanStickToWall(const Collider& wall, const Rigidbody& ball) const;
    void StickToWall(Rigidbody& ball);
    void CheckForWin(const Collider& wall);
    void UnstickBothBalls();
    void UpdateWatchdog();
    // Removes the balls' spring joint for good (the yardstick phase) and lifts the stretch limit.
    void BreakJoint();

    // ---- Launch, slow motion and trails ----
    void UseForce();
    void AddForceToSelected(float force);
    void AddForceToOther(float force);
    void UpdateSlowMo();
    void UpdateParticles();

    // ---- Run-time state, read-only (the tutorial, tests and the autoplay bot read it) ----
    bool IsTouchDown() const { return _isTouchDown; }
    const glm::vec3& TouchPosition() const { return _touchPosition; }
    float StartingLength() const { return _startingLength; }
    SpecialAreaType LeftRbTouchingAreaType() const { return _leftRbTouchingAreaType; }
    SpecialAreaType RightRbTouchingAreaType() const { return _rightRbTouchingAreaType; }
    // The kind of area `ball` last stuck on (None since its last grab, or on a plain wall).
    SpecialAreaType TouchingAreaTypeOf(const Rigidbody& ball) const;
    bool IsJointBroke() const { return _jointBroke; }
    bool IsFirstForceMovement() const { return _isFirstForceMovement; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void WakeWatchers(World& world);
    void MotionChanged(); // after a change of _isRigidbodyInMotion or _bothRigidbodiesInMotion
    void UpdateInput();
    void UpdateCamera();
    void HoldSelectedRigidbody(float fixedDeltaTime);
    void CorrectFlight(float fixedDeltaTime);
    bool MenuBlocksInput() const;
    void OnGameStateChange(GameState gameState, GameState previousGameState);
    // The game's state, asked of the game controller once and then kept from its announcements.
    GameState CurrentGameState();
    Rigidbody* OtherRigidbody() const; // _otherRigidbody
    SpecialAreaType& TouchingAreaRecordOf(const Rigidbody& ball);
    SpecialAreaType OtherRbRestingOn() const;
    void SwitchToBoostTrails();
    void SwitchToDefaultTrails();
    Routine SplashRoutine(Ref<GameObject> splash);
    // The main camera's ray through screenPoint; none without a main camera.
    std::optional<Ray> PointerRay(const glm::vec3& screenPoint) const;
    RaycastHit PerformRaycast(const std::optional<Ray>& ray, LayerMask mask) const;
    std::optional<RaycastHit> WallBehind(const Rigidbody& ball) const;
    std::optional<RaycastHit> SurfaceBehind(const glm::vec3& origin) const;
    float SurfaceDepthBehind(const glm::vec3& origin) const;
    const GameplayConfiguration& Config() const;

    LayerMask _playerInputMask; // "PlayerInput": the balls' touch colliders
    LayerMask _inputMask;       // "Input": the touch plane behind the play area
    LayerMask _wallMask;        // "Wall": walls a ball can stick to
    LayerMask _obstacleMask;    // "Default"; built at creation, read by nothing
    LayerMask _surfaceMask;     // "Input" and "Default": what a ball is kept in front of
    bool _isTouchDown = false;
    bool _isRigidbodyInMotion = false;
    Ref<Rigidbody> _selectedRigidbody;
    glm::vec3 _touchPosition{0.0f}; // world point under the finger on the touch plane
    float _startingLength = 0.0f;   // the leash: ball distance at the grab, shrinking toward R
    bool _bothRigidbodiesInMotion = false;
    bool _heardInMotion = false; // the flight state the watchers were last woken for
    bool _heardBoth = false;
    glm::vec3 _startingForceVector{0.0f}; // unit launch direction fixed at the release
    bool _isFirstForceMovement = false;   // slow motion armed
    QVTime _slowMoTimer;
    bool _slowMoStarted = false; // this rig has slowed time down; its teardown ends its slow motion
    QVTime _forceUsedTime;
    int _constraintsDefault = 0; // z position and all rotations frozen
    int _constraintsNoZ = 0;     // all rotations frozen, position free
    SpecialAreaType _leftRbTouchingAreaType = SpecialAreaType::None;
    SpecialAreaType _rightRbTouchingAreaType = SpecialAreaType::None;
    bool _jointBroke = false;
    QVTime _watchdogTimer;
    SurfaceCap _surfaceCap;       // what the flight probe last met behind a ball
    bool _gameStateKnown = false; // _gameState holds the game's state as last heard of
    GameState _gameState = GameState::Menu;
};
} // namespace tether
