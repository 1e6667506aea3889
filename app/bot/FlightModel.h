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

    // The highest a ball can still climb while the other end of the joint stays at `anchor`: its kinetic
    // energy and the joint's stretch, all spent on height, and above MaxDistance over the anchor some of
    // it held by the stretch that height needs. Drag, the damper and the stretch limit only take energy
    // away; the bound allows for the steps' rounding. Gravity must point straight down. Made once for a
    // flight of a ball whose mass stays as it is, and asked at each of its steps.
    class HeightBound
    {
    public:
        HeightBound(const FlightModel& model, const PredictedBall& ball, const glm::vec3& anchor);
        float Top(const PredictedBall& ball) const;

    private:
        glm::vec3 _anchor{0.0f};
        float _maxDistance = 0.0f, _minDistance = 0.0f;
        float _g = 0.0f;  // gravity's pull, per unit of mass
        float _kk = 0.0f; // the spring per unit of the ball's mass; 0 without a joint
        float _halfKk = 0.0f, _twoKk = 0.0f, _gg = 0.0f;
        float _rounding = 0.0f;    // the steps' allowance, in energy
        float _slackTop = 0.0f;    // MaxDistance above the anchor
        float _slackEnergy = 0.0f; // g times that height
    };

    // The physics steps of one flight of `left` and `right`, whose masses, drag and use of gravity stay as
    // they are when it starts: what does not change over the flight is worked out once, here.
    class Flight
    {
    public:
        Flight(const FlightModel& model, const PredictedBall& left, const PredictedBall& right);
        void Step(PredictedBall& left, PredictedBall& right) const;

    private:
        // A velocity change along a direction, with the frozen z dropped as the rig's constraints drop it.
        static void AddVelocity(PredictedBall& ball, const glm::vec3& change)
        {
            ball.Velocity += glm::vec3(change.x, change.y, 0.0f);
        }
        void Move(PredictedBall& ball, float damping) const;

        const FlightModel& _model;
        float _maxBallsDistance2 = 0.0f; // squared, as are the joint's band's ends
        float _maxDistance2 = 0.0f, _minDistance2 = 0.0f;
        bool _leftHeld = false;         // the left ball is kinematic: the right one is the free one
        float _jointInverseMass = 0.0f; // both balls' inverse masses
        float _springDamper = 0.0f;     // Spring * dt + Damper
        float _impulseDivisor = 1.0f;   // of the joint's implicit impulse
        glm::vec3 _gravityStep{0.0f};   // Gravity * dt
        float _leftDamping = 1.0f, _rightDamping = 1.0f; // velocity factors of drag over a step
    };
};

// ---- Definitions ----
//
// Here in the header: the climb search steps every flight it tries, and its calls inline.

inline FlightModel::Flight::Flight(const FlightModel& model, const PredictedBall& left,
                                   const PredictedBall& right)
    : _model(model)
{
    const float dt = model.StepSeconds;
    _maxBallsDistance2 = model.MaxBallsDistance * model.MaxBallsDistance;
    _maxDistance2 = model.MaxDistance * model.MaxDistance;
    _minDistance2 = model.MinDistance * model.MinDistance;
    _leftHeld = left.InverseMass == 0.0f;
    const PredictedBall& own = model.JointOnLeft ? left : right;
    const PredictedBall& connected = model.JointOnLeft ? right : left;
    _jointInverseMass = own.InverseMass + connected.InverseMass;
    _springDamper = model.Spring * dt + model.Damper;
    _impulseDivisor = 1.0f + dt * _jointInverseMass * _springDamper;
    _gravityStep = model.Gravity * dt;
    _leftDamping = 1.0f / (1.0f + left.Drag * dt);
    _rightDamping = 1.0f / (1.0f + right.Drag * dt);
}

inline void FlightModel::Flight::Move(PredictedBall& ball, float damping) const
{
    if (ball.InverseMass == 0.0f)
        return;
    if (ball.UseGravity)
        AddVelocity(ball, _gravityStep);
    ball.Velocity *= damping;
    ball.Position += ball.Velocity * _model.StepSeconds;
}

inline void FlightModel::Flight::Step(PredictedBall& left, PredictedBall& right) const
{
    const FlightModel& m = _model;
    const float dt = m.StepSeconds;
    if (m.JointIntact)
    {
        // The rig's hard limit: at full stretch (in x and y) the free ball stops (the left one when both
        // are free).
        const float dx = left.Position.x - right.Position.x;
        const float dy = left.Position.y - right.Position.y;
        if (dx * dx + dy * dy >= _maxBallsDistance2)
        {
            PredictedBall& free = _leftHeld ? right : left;
            free.Velocity = glm::vec3(0.0f);
        }

        // The joint: an implicit spring-damper along the line between the balls, outside its band only.
        PredictedBall& own = m.JointOnLeft ? left : right;
        PredictedBall& connected = m.JointOnLeft ? right : left;
        const glm::vec3 delta = connected.Position - own.Position;
        const float length2 = glm::dot(delta, delta);
        if ((length2 > _maxDistance2 || length2 < _minDistance2) && _jointInverseMass > 0.0f)
        {
            const float length = std::sqrt(length2);
            const float excess = length > m.MaxDistance ? length - m.MaxDistance : length - m.MinDistance;
            if (excess != 0.0f && length >= 1e-6f)
            {
                const glm::vec3 n = delta / length;
                const float rate = glm::dot(connected.Velocity - own.Velocity, n);
                const float impulse = dt * (m.Spring * excess + _springDamper * rate) / _impulseDivisor;
                AddVelocity(own, n * impulse * own.InverseMass);
                AddVelocity(connected, -n * impulse * connected.InverseMass);
            }
        }
    }
    for (const WindZone& wind : m.Winds)
        for (PredictedBall* ball : {&left, &right})
            if (ball->InverseMass != 0.0f && ball->Position.x >= wind.Min.x &&
                ball->Position.x <= wind.Max.x && ball->Position.y >= wind.Min.y &&
                ball->Position.y <= wind.Max.y)
                AddVelocity(*ball, wind.Force * ball->InverseMass * dt);
    Move(left, _leftDamping);
    Move(right, _rightDamping);
}

inline FlightModel::HeightBound::HeightBound(const FlightModel& model, const PredictedBall& ball,
                                             const glm::vec3& anchor)
    : _anchor(anchor), _maxDistance(model.MaxDistance), _minDistance(model.MinDistance)
{
    _g = -model.Gravity.y;
    _kk = model.JointIntact ? model.Spring * ball.InverseMass : 0.0f;
    _halfKk = 0.5f * _kk;
    _twoKk = 2.0f * _kk;
    _gg = _g * _g;
    _rounding = 0.05f * _g;
    _slackTop = anchor.y + model.MaxDistance;
    _slackEnergy = _g * _slackTop;
}

inline float FlightModel::HeightBound::Top(const PredictedBall& ball) const
{
    // Per unit of mass: the energy the ball could still spend on height, kinetic and the joint's
    // stretch, with an allowance for the steps' rounding.
    float spare = 0.5f * glm::dot(ball.Velocity, ball.Velocity);
    if (_kk > 0.0f)
    {
        const float length = glm::distance(ball.Position, _anchor);
        float excess = 0.0f;
        if (length > _maxDistance)
            excess = length - _maxDistance;
        else if (length < _minDistance)
            excess = _minDistance - length;
        spare += _halfKk * excess * excess;
    }
    const float energy = _g * ball.Position.y + 1.05f * spare + _rounding;
    float top = energy / _g;
    // Higher than MaxDistance above the anchor the joint is stretched by at least the difference, and
    // that stretch holds energy too: u above that height costs g u + kk u^2 / 2 of what is left there.
    if (_kk > 0.0f && top > _slackTop)
    {
        const float left = energy - _slackEnergy;
        top = _slackTop + (std::sqrt(_gg + _twoKk * left) - _g) / _kk;
    }
    return top;
}
} // namespace tether::bot
