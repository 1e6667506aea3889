#pragma once
// The autoplay bot's prediction of the rig in flight, one physics step at a time, with the game's own
// numbers read from the scene: gravity, the balls' masses and drag, the spring joint between them and the
// rig's stretch limit. It mirrors the order of a physics step: the rig's stretch limit (the rig's
// FixedUpdate), then the joint's spring impulse, then gravity, drag and the move. Contacts are not
// predicted; the bot watches the real flight and corrects for them. Fans' streams are: a ball inside one
// is pushed by its wind each step.

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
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

    // Step and HeightBound are defined below, in this header: the climb search calls them for every
    // predicted step of every throw it tries, and inlined there the numbers that stay put over a flight
    // are loaded (and the drag's divisions made) outside its loop.
    void Step(PredictedBall& left, PredictedBall& right) const;

    // The highest `ball` can still climb while the other end of the joint stays at `anchor`: its kinetic
    // energy and the joint's stretch, all spent on height, and above MaxDistance over the anchor some of
    // it held by the stretch that height needs. Drag, the damper and the stretch limit only take energy
    // away; the bound allows for the steps' rounding. Gravity must point straight down.
    float HeightBound(const PredictedBall& ball, const glm::vec3& anchor) const;

private:
    // A velocity change along a direction, with the frozen z dropped as the rig's constraints drop it.
    static void AddVelocity(PredictedBall& ball, const glm::vec3& change)
    {
        ball.Velocity += glm::vec3(change.x, change.y, 0.0f);
    }
    static void Move(PredictedBall& ball, const glm::vec3& gravity, float dt);
};

// ---- Definitions ----

inline void FlightModel::Move(PredictedBall& ball, const glm::vec3& gravity, float dt)
{
    if (ball.InverseMass == 0.0f)
        return;
    if (ball.UseGravity)
        AddVelocity(ball, gravity * dt);
    ball.Velocity *= 1.0f / (1.0f + ball.Drag * dt);
    ball.Position += ball.Velocity * dt;
}

inline void FlightModel::Step(PredictedBall& left, PredictedBall& right) const
{
    const float dt = StepSeconds;
    if (JointIntact)
    {
        // The rig's hard limit: at full stretch (in x and y) the free ball stops (the left one when both
        // are free).
        const float dx = left.Position.x - right.Position.x;
        const float dy = left.Position.y - right.Position.y;
        if (dx * dx + dy * dy >= MaxBallsDistance * MaxBallsDistance)
        {
            PredictedBall& free = left.InverseMass == 0.0f ? right : left;
            free.Velocity = glm::vec3(0.0f);
        }

        // The joint: an implicit spring-damper along the line between the balls, outside its band only.
        PredictedBall& own = JointOnLeft ? left : right;
        PredictedBall& connected = JointOnLeft ? right : left;
        const glm::vec3 delta = connected.Position - own.Position;
        const float length2 = glm::dot(delta, delta);
        const float inverseMass = own.InverseMass + connected.InverseMass;
        if ((length2 > MaxDistance * MaxDistance || length2 < MinDistance * MinDistance) &&
            inverseMass > 0.0f)
        {
            const float length = std::sqrt(length2);
            const float excess = length > MaxDistance ? length - MaxDistance : length - MinDistance;
            if (excess != 0.0f && length >= 1e-6f)
            {
                const glm::vec3 n = delta / length;
                const float rate = glm::dot(connected.Velocity - own.Velocity, n);
                const float k = Spring, c = Damper;
                const float impulse =
                    dt * (k * excess + (k * dt + c) * rate) / (1.0f + dt * inverseMass * (k * dt + c));
                AddVelocity(own, n * impulse * own.InverseMass);
                AddVelocity(connected, -n * impulse * connected.InverseMass);
            }
        }
    }
    for (const WindZone& wind : Winds)
        for (PredictedBall* ball : {&left, &right})
            if (ball->InverseMass != 0.0f && ball->Position.x >= wind.Min.x &&
                ball->Position.x <= wind.Max.x && ball->Position.y >= wind.Min.y &&
                ball->Position.y <= wind.Max.y)
                AddVelocity(*ball, wind.Force * ball->InverseMass * dt);
    Move(left, Gravity, dt);
    Move(right, Gravity, dt);
}

inline float FlightModel::HeightBound(const PredictedBall& ball, const glm::vec3& anchor) const
{
    // Per unit of mass: the energy the ball could still spend on height, kinetic and the joint's
    // stretch, with an allowance for the steps' rounding.
    const float g = -Gravity.y;
    const float kk = JointIntact ? Spring * ball.InverseMass : 0.0f;
    float spare = 0.5f * glm::dot(ball.Velocity, ball.Velocity);
    if (kk > 0.0f)
    {
        const float length = glm::distance(ball.Position, anchor);
        float excess = 0.0f;
        if (length > MaxDistance)
            excess = length - MaxDistance;
        else if (length < MinDistance)
            excess = MinDistance - length;
        spare += 0.5f * kk * excess * excess;
    }
    const float energy = g * ball.Position.y + 1.05f * spare + 0.05f * g;
    float top = energy / g;
    // Higher than MaxDistance above the anchor the joint is stretched by at least the difference, and
    // that stretch holds energy too: u above that height costs g u + kk u^2 / 2 of what is left there.
    const float slackTop = anchor.y + MaxDistance;
    if (kk > 0.0f && top > slackTop)
    {
        const float left = energy - g * slackTop;
        top = slackTop + (std::sqrt(g * g + 2.0f * kk * left) - g) / kk;
    }
    return top;
}
} // namespace tether::bot
