#include "app/bot/FlightModel.h"

#include <glm/geometric.hpp>

#include <initializer_list>

namespace tether::bot
{
namespace
{
float DistanceNoZ(const glm::vec3& a, const glm::vec3& b)
{
    return glm::distance(glm::vec3(a.x, a.y, 0.0f), glm::vec3(b.x, b.y, 0.0f));
}

// A velocity change along a direction, with the frozen z dropped as the rig's constraints drop it.
void AddVelocity(PredictedBall& ball, const glm::vec3& change)
{
    ball.Velocity += glm::vec3(change.x, change.y, 0.0f);
}
} // namespace

void FlightModel::Step(PredictedBall& left, PredictedBall& right) const
{
    const float dt = StepSeconds;

    // The rig's hard limit: at full stretch the free ball stops (the left one when both are free).
    if (JointIntact && DistanceNoZ(left.Position, right.Position) >= MaxBallsDistance)
    {
        PredictedBall& free = left.InverseMass == 0.0f ? right : left;
        free.Velocity = glm::vec3(0.0f);
    }

    // The joint: an implicit spring-damper along the line between the balls, outside its band only.
    if (JointIntact)
    {
        PredictedBall& own = JointOnLeft ? left : right;
        PredictedBall& connected = JointOnLeft ? right : left;
        const glm::vec3 delta = connected.Position - own.Position;
        const float length = glm::length(delta);
        float excess = 0.0f;
        if (length > MaxDistance)
            excess = length - MaxDistance;
        else if (length < MinDistance)
            excess = length - MinDistance;
        const float inverseMass = own.InverseMass + connected.InverseMass;
        if (excess != 0.0f && length >= 1e-6f && inverseMass > 0.0f)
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

    for (PredictedBall* ball : {&left, &right})
    {
        if (ball->InverseMass == 0.0f)
            continue;
        if (ball->UseGravity)
            AddVelocity(*ball, Gravity * dt);
        ball->Velocity *= 1.0f / (1.0f + ball->Drag * dt);
        ball->Position += ball->Velocity * dt;
    }
}
} // namespace tether::bot
