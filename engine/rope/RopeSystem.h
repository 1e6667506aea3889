#pragma once
// Steps every enabled Rope of a World once per physics step, in the order the ropes were enabled.
//
// Nothing in a simulation reads a rope's particles: the rope follows its ends and never moves them, so
// only drawing and diagnostics look at them. A run with no reader (headless, no state hashes) says so with
// SetParticlesRead(false), and the ropes then keep only their length cursors moving (and rest from their
// LateUpdate). Turning reading back on puts every rope in its rest shape between its ends.

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <vector>

namespace tether
{
class Rope;
class World;

class RopeSystem final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Rope;
    explicit RopeSystem(World&) {}

    void Add(Rope& rope);
    void Remove(const Rope& rope);

    // True (the default) while something reads the particles.
    bool ParticlesRead() const { return _particlesRead; }
    void SetParticlesRead(bool read);

    void OnPhysicsStep(float fixedDeltaTime) override;

private:
    std::vector<Ref<Rope>> _ropes;
    bool _particlesRead = true;
};
} // namespace tether
