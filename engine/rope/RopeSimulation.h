#pragma once
// A position-based particle rope (Verlet integration with distance constraints), independent of the
// scene: the Rope component feeds it its two end points each physics step.
//
// Each step is split into substeps; in each, the interior particles are integrated, the ends are
// placed on the end points (interpolated across the step, so fast ends do not jerk the rope), and the
// constraints are solved up to a number of times (fewer once every segment is within a tiny share of its
// rest length), each time in three passes:
//   - the chain projection: one Newton step on all segment lengths at once (a tridiagonal solve), which
//     carries a fast end's pull down the whole rope in one pass where neighbour constraints alone need
//     about as many passes as there are particles;
//   - tethers: no particle may be further from a pinned end than the rope length between them;
//   - neighbour distances: each segment back to its rest length, swept alternately from either end,
//     which mends what the linearised projection overshoots.
// The ends are pinned (infinite mass): the rope follows them and never pushes back. Pulled further
// apart than its length, the rope is a straight line between them, evenly stretched.
//
// Units: world units, seconds, kilograms.

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace tether
{
struct RopeSettings
{
    int ParticleCount = 20;                // including the two ends, at least 2
    float Mass = 1.0f;                     // kilograms, of each particle
    float Damping = 1.0f;                  // per second: the share of velocity lost each second
    glm::vec3 Gravity{0.0f, -9.81f, 0.0f}; // world units per second squared
    int Iterations = 3;                    // constraint solves per substep, at most: they stop once settled
    int Substeps = 2;                      // per step
    float LengthChangeSpeed = 20.0f;       // world units per second the length moves toward the cursor;
                                           // 0 changes it at once
};

class RopeSimulation
{
public:
    RopeSimulation() = default;
    RopeSimulation(const RopeSettings& settings, float length);

    RopeSettings& Settings() { return _settings; }
    const RopeSettings& Settings() const { return _settings; }

    // ---- Length ----
    // The rope's length now (the sum of its segments' rest lengths).
    float Length() const { return _length; }
    // Sets the length at once (no gradual change).
    void SetLength(float length);
    // The length the rope grows or shrinks toward, by LengthChangeSpeed per second of steps.
    void SetLengthCursor(float target);
    float LengthCursor() const { return _targetLength; }
    // The length of the polyline through the particles as they are (stretch shows as more than Length).
    float ActualLength() const;

    // ---- Simulation ----
    // A force added to every particle during the next step (then cleared).
    void AddForce(const glm::vec3& force) { _force += force; }
    // Puts the particles back in the rest shape between the ends, at rest: a sagging curve of the
    // rope's length hanging along gravity, or a straight line when the ends are a rope length or more
    // apart. An absent end is placed a rope length below the other one (or at the origin).
    void Reset(const std::optional<glm::vec3>& start, const std::optional<glm::vec3>& end);
    // Advances by dt seconds. A present end is pinned there; an absent end hangs free.
    void Step(float dt, const std::optional<glm::vec3>& start, const std::optional<glm::vec3>& end);
    // A step of a rope nobody looks at: the length cursor moves and the step's force is used up as in
    // Step, but the particles stay where they are and the ends are not asked for (Reset them before they
    // are read again).
    void StepUnread(float dt);
    bool IsInitialised() const { return !_positions.empty(); }

    const std::vector<glm::vec3>& Particles() const { return _positions; }
    // Moves a pinned end's particle without simulating (keeps a drawn rope on its ends between steps).
    void PlaceEnds(const std::optional<glm::vec3>& start, const std::optional<glm::vec3>& end);

private:
    void AdvanceLength(float dt);
    void SolveTether(int endIndex, const glm::vec3& anchor, float segment);
    void SolveDistances(bool forward, float segment);
    // False when every segment is already within tolerance of its rest length (nothing moved then).
    bool ProjectChain(float segment);
    // Every segment within tolerance of its rest length.
    bool Settled(float segment) const;
    int Count() const { return static_cast<int>(_positions.size()); }

    RopeSettings _settings;
    float _length = 1.0f;
    float _targetLength = 1.0f;
    glm::vec3 _force{0.0f};
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _previous; // positions one substep ago: the Verlet velocity
    std::vector<float> _inverseMass;  // 0 for a pinned end
    // Scratch of the chain projection, one entry per segment.
    std::vector<glm::vec3> _directions;
    std::vector<float> _error;
    std::vector<float> _upper;
    std::vector<float> _lambda;
    std::optional<glm::vec3> _lastStart;
    std::optional<glm::vec3> _lastEnd;
};
} // namespace tether
