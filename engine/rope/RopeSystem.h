#pragma once
// Steps every enabled Rope of a World once per physics step, in the order the ropes were enabled.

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

    void OnPhysicsStep(float fixedDeltaTime) override;

private:
    std::vector<Ref<Rope>> _ropes;
};
} // namespace tether
