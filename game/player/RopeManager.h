#pragma once
// The rope controller. The visible rope between the balls is a particle rope whose two ends hang on two
// kinematic end bodies; every physics step this moves them onto the balls of the current rig
// (InputManager::instance, looked up each time: the controller holds no reference to the balls). It also
// lengthens the rope while the balls rest close together, tints it toward RopeStretchColor as they pull
// apart, gives a taut resting rope a sideways twitch a few times a second, and puts it back to its starting
// shape whenever the game returns to Menu.
//
// The rope never moves the balls: the physical tie is the rig's spring joint.

#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/core/GameState.h"
#include "game/core/OnceInSeconds.h"
#include "game/core/SingletonBehaviour.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tether
{
class GameplayConfiguration;
class InputManager;
class Rigidbody;
class Rope;
class RopeCursor;
class RopeRenderer;

class RopeManager final : public SingletonBehaviour<RopeManager>
{
    TETHER_COMPONENT(RopeManager)

public:
    // ---- Fixed numbers ----
    static constexpr float kCloseExtraLength = 6.0f;  // world units added with the balls together
    static constexpr float kCloseFadeDistance = 2.0f; // ball distance at which the extra length is gone
    static constexpr float kStretchColorStart = 0.5f; // x RigidbodiesMaxDistance: tint begins
    static constexpr float kStretchColorFull = 1.5f;  // x RigidbodiesMaxDistance: full stretch colour
    static constexpr float kShakeThreshold = 0.9f;    // x RigidbodiesMaxDistance
    static constexpr float kShakeForce = 50.0f;       // newtons along world +x, on every particle
    static constexpr float kShakeInterval = 0.15f;    // seconds of scaled time between two shakes

    // ---- Engine-set values ----
    Ref<Rigidbody> LeftRopeBody;            // holds the rope's left end; follows RigidbodyLeft
    Ref<Rigidbody> RightRopeBody;           // holds the rope's right end; follows RigidbodyRight
    Ref<tether::Rope> Rope;                 // rest length read at creation; shaken and reset
    Ref<tether::RopeCursor> RopeCursor;     // changes the rope's length
    Ref<tether::RopeRenderer> RopeRenderer; // draws the rope; its material colour is tinted

    RopeManager() : _ropeStretchVibrationTimer(kShakeInterval, true) {}

    static void Describe(Fields<RopeManager>& fields);

    // The rope length for a ball distance d (x-y plane): the rest length plus up to kCloseExtraLength
    // while the rig rests, the rest length alone while a ball flies.
    static float LengthFor(float defaultLength, float distanceNoZ, bool rigIdle);
    // The stretch blend 0..1 toward RopeStretchColor for a ball distance d and the drag range R.
    static float StretchFor(float distanceNoZ, float maxDistance);

    float DefaultLength() const { return _defaultLength; }
    const glm::vec4& DefaultRopeColor() const { return _defaultRopeColor; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    static void Follow(Rigidbody& end, const glm::vec3& ball);

    void OnGameStateChange(GameState gameState, GameState previousGameState);
    Routine ResetRoutine();
    const GameplayConfiguration& Config() const;

    float _defaultLength = 0.0f;
    glm::vec3 _defaultPositionLeft{0.0f};
    glm::vec3 _defaultPositionRight{0.0f};
    glm::vec4 _defaultRopeColor{1.0f};
    OnceInSeconds _ropeStretchVibrationTimer;
};
} // namespace tether
