#pragma once
// The autoplay bot's prediction of the rig in flight, one physics step at a time, with the game's own
// numbers read from the scene: gravity, the balls' masses and drag, the spring joint between them and the
// rig's stretch limit. It mirrors the order of a physics step: the rig's stretch limit (the rig's
// FixedUpdate), then the joint's spring impulse, then gravity, drag and the move. Contacts are not
// predicted; the bot watches the real flight and corrects for them. Fans' streams are: a ball inside one
// is pushed by its wind each step.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace tether::bot
{
// One ball as the prediction sees it. Its z never changes: the rig freezes it in flight.
struct PredictedBall
{
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    float InverseMass = 1.0f; // 0 while kinematic (stuck or held)
    float Drag = 0.0f;        // per second: velocity *= 1 / (1 + Drag * dt) each step
    bool UseGravity = true;
};

// A fan's stream as the prediction sees it: a ball whose centre is inside the x-y box (world, already
// grown by the ball's radius) gets Force, a plain force, every step.
struct WindZone
{
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec3 Force{0.0f}; // newtons
};

struct FlightModel
{
    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};
    float StepSeconds = 0.02f;     // game seconds of one physics step at time scale 1
    float MaxBallsDistance = 0.0f; // x-y distance at which the free ball is stopped dead
    bool JointIntact = true;
    bool JointOnLeft = true; // the joint sits on the left ball and is connected to the right one
    float Spring = 0.0f;     // newtons per metre beyond [MinDistance, MaxDistance]
    float Damper = 0.0f;     // newton seconds per metre
    float MinDistance = 0.0f;
    float MaxDistance = 0.0f;
    std::vector<WindZone> Winds; // none in a level without fans

    void Step(PredictedBall& left, PredictedBall& right) const;

    // The highest `ball` can still climb while the other end of the joint stays at `anchor`: its kinetic
    // energy and the joint's stretch, all spent on height, and above MaxDistance over the anchor some of
    // it held by the stretch that height needs. Drag, the damper and the stretch limit only take energy
    // away; the bound allows for the steps' rounding. Gravity must point straight down.
    float HeightBound(const PredictedBall& ball, const glm::vec3& anchor) const;
};
} // namespace tether::bot
