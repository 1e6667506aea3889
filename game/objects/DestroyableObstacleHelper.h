#pragma once
// The blocks' look-ahead (one in the main scene): every physics step of Gameplay and Yardstick it sweeps
// a sphere along each fast ball's path, one and a half steps ahead, against the "CrushBlock" layer and
// shatters the block it meets, so that a fast ball flies through where the block was instead of bouncing
// off its pieces. Both balls are examined each step, so one step can shatter two blocks. A level without
// blocks is not swept: its step rests (Component::SetResting) until a block wakes.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/physics/LayerMask.h"

namespace tether
{
class Rigidbody;

class DestroyableObstacleHelper final : public Component
{
    TETHER_COMPONENT(DestroyableObstacleHelper)

public:
    static constexpr float kStepsAhead = 1.5f; // physics steps of travel the sweep covers

    static void Describe(Fields<DestroyableObstacleHelper>& fields);

    float VelocityThreshold() const { return _velocityThreshold; }

private:
    void Awake() override;
    void FixedUpdate() override;
    void LookAhead(Rigidbody& ball);

    float _velocityThreshold = 9.0f; // units per second; a ball must be faster than this
    float _ballRadius = 0.5f;        // radius of the swept sphere
    float _raycastLength = 2.0f;     // kept with the others; no step reads it
    LayerMask _crushBlockMask;       // "CrushBlock", set when created
};
} // namespace tether
