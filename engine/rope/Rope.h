#pragma once
// A particle rope hung between two transforms (usually the bodies the rope is tied to). The rope
// follows its ends and never moves them. It steps once per physics step, at the fixed delta time, in
// the RopeSystem; its particles are what the rope renderer draws.
//
// RestLength is read once, when the rope is first used; the other fields are read at every step.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/rope/RopeSimulation.h"

#include <glm/vec3.hpp>

#include <vector>

namespace tether
{
class Transform;

class Rope final : public Component
{
    TETHER_COMPONENT(Rope)

public:
    Ref<Transform> StartEnd;               // the first particle sits here; none: that end hangs free
    Ref<Transform> EndEnd;                 // the last particle sits here
    int ParticleCount = 20;                // including both ends
    float RestLength = 3.0f;               // world units, the authored length
    float Mass = 1.0f;                     // kilograms, of each particle
    float Damping = 1.0f;                  // per second
    glm::vec3 Gravity{0.0f, -9.81f, 0.0f}; // world units per second squared
    int Iterations = 3;                    // constraint solves per substep
    int Substeps = 2;                      // per physics step
    float LengthChangeSpeed = 20.0f;       // world units per second toward the length cursor; 0: at once

    static void Describe(Fields<Rope>& fields);

    // ---- Length ----
    float Length() const;               // the length now (RestLength until the cursor changes it)
    void SetLengthCursor(float length); // grow or shrink toward this length, by LengthChangeSpeed
    float LengthCursor() const;
    float ActualLength() const; // along the particles as they are now

    // ---- Forces and shape ----
    // Acts on every particle during the next physics step (a plain force: mass matters).
    void AddForce(const glm::vec3& force);
    // Back to the rest shape between the ends, at rest.
    void ResetParticles();
    // World positions, from StartEnd to EndEnd.
    const std::vector<glm::vec3>& Particles() const { return _simulation.Particles(); }

    RopeSimulation& Simulation() { return _simulation; }

    // One physics step (called by RopeSystem); unread, only the length cursor moves.
    void Step(float fixedDeltaTime, bool particlesRead = true);

private:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void EnsureConfigured();

    RopeSimulation _simulation;
    bool _configured = false;
};

// Moves a rope's length: ChangeLength(length) sets where the rope grows or shrinks to. Without a
// Target it works the Rope on its own object.
class RopeCursor final : public Component
{
    TETHER_COMPONENT(RopeCursor)

public:
    Ref<Rope> Target;

    static void Describe(Fields<RopeCursor>& fields);

    void ChangeLength(float length);
    // The rope ChangeLength works: Target, or else the Rope on this object; none without either.
    Rope* Resolve() const;

private:
    mutable Ref<Rope> _own; // the Rope on this object Resolve() found last
};
} // namespace tether
