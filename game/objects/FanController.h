#pragma once
// A fan: its blades (Rotator) spin about their own x axis every drawn frame, and every physics step it blows
// each ball inside its trigger volume toward its left (-right), and the rope with them, once per step
// however many balls are in. A ball entering twice without leaving is listed, and pushed, twice.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace tether
{
class Rigidbody;

class FanController final : public Component
{
    TETHER_COMPONENT(FanController)

public:
    Ref<Transform> Rotator;           // the blades
    float RotationSpeed = 0.0f;       // degrees per second about the blades' own x axis
    float WindForce = 0.0f;           // plain force on each ball inside, along -right
    float RopeForceMultiplier = 0.0f; // the rope's push relative to WindForce

    static void Describe(Fields<FanController>& fields);

    // The balls inside, in order of entry, one entry per entry.
    const std::vector<Ref<Rigidbody>>& RigidbodiesAffected() const { return _rigidbodiesAffected; }

private:
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    std::vector<Ref<Rigidbody>> _rigidbodiesAffected;
    Ref<Transform> _bladesChecked; // the Rotator _bladesOnlyDrawn was worked out for
    bool _bladesOnlyDrawn = false;
};
} // namespace tether
