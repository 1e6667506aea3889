#pragma once
// The rig's rules as plain functions of plain values: the launch impulse for a pull, what the area under
// the anchor (the ball not thrown) does to a launch, the leash of a held ball, which walls take which ball,
// and which stick opens the yardstick. The rig (InputManager) plays by them and the autoplay bot predicts
// the rig with them, so the two cannot drift apart.

#include "game/core/GameState.h"
#include "game/player/SpecialArea.h"

#include <glm/vec3.hpp>

#include <optional>

namespace tether
{
class Collider;

// One of the rig's two balls. The rig tells them apart by its right ball: any other is the left one.
enum class RigBall
{
    Left,
    Right,
};

// One throw as the rig makes it on a release.
struct LaunchPlan
{
    glm::vec3 Direction{0.0f}; // unit, from the thrown ball toward the anchor
    float Impulse = 0.0f;      // along Direction, on the thrown ball (and on the anchor too when Both)
    bool Yardstick = false;    // the thrown ball flies without gravity, with mass kFinishMass
    bool Both = false;         // the anchor is thrown as well
};

class LaunchRules
{
public:
    static constexpr float kFinishMass = 5.0f;        // kilograms, the yardstick-thrown ball
    static constexpr float kFinishForceFactor = 5.0f; // on top of YardstickForceModifier

    // ---- The launch ----

    // The launch impulse for a pull of `distance` (balls' 3D distance at the release): F d / R up to R,
    // then F + F (d - R) / (2R) without a cap.
    static float LaunchForce(float distance, float maxDistance, float maxForce);
    // A booster under the anchor throws both balls, each with the thrown ball's impulse.
    static bool ThrowsBoth(SpecialAreaType anchorArea);
    // The finish under the anchor makes the yardstick launch: the thrown ball flies without gravity, with
    // mass kFinishMass.
    static bool IsYardstickLaunch(SpecialAreaType anchorArea);
    // The impulse the thrown ball gets for the base impulse `force` (LaunchForce), with the anchor's area:
    // force x kFinishForceFactor x yardstickModifier on the finish, force x boosterModifier on a booster,
    // force elsewhere.
    static float LaunchImpulse(SpecialAreaType anchorArea, float force, float boosterModifier,
                               float yardstickModifier);

    // The whole throw of a ball released at `thrown` (transform position) with the anchor at `anchor` on an
    // area of kind `anchorArea`: direction, impulse and what the area adds. Nothing when the two points
    // coincide (no direction to throw along) or are not finite. The rig throws by it; the aim guide draws
    // it.
    static std::optional<LaunchPlan> PlanLaunch(const glm::vec3& thrown, const glm::vec3& anchor,
                                                SpecialAreaType anchorArea, float maxDistance, float maxForce,
                                                float boosterModifier, float yardstickModifier);

    // ---- Holding ----

    // How far from the anchor the finger may take the held ball: the leash R, or the grab distance when
    // the ball was taken farther apart than that.
    static float LeashLength(float grabDistance, float maxDistance);

    // ---- Walls ----

    // The kind of area a wall collider is: a collider tagged "SpecialArea" with a SpecialArea reads as its
    // type, any other as a plain wall (None).
    static SpecialAreaType AreaKindOf(const Collider& wall);
    // Whether a wall of this kind takes the ball: a left-only area refuses the right ball, a right-only
    // area the left one, a non-sticky area both; any other kind (a plain wall, a booster, a lose area, the
    // finish) takes either.
    static bool AreaTakesBall(SpecialAreaType area, RigBall ball);
    // Whether a ball stuck on a wall of this kind opens the yardstick: the finish, during Gameplay only.
    static bool OpensYardstick(SpecialAreaType area, GameState state);
};
} // namespace tether
