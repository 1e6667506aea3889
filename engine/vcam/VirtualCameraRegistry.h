#pragma once
// The virtual cameras of a World that may go live (active and enabled), in the order they were enabled.

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <cstdint>
#include <vector>

namespace tether
{
class VirtualCamera;
class World;

class VirtualCameraRegistry final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::VirtualCameras;
    explicit VirtualCameraRegistry(World&) {}

    void Add(VirtualCamera& camera);
    void Remove(const VirtualCamera& camera);

    // The highest priority; on a tie the most recently enabled. nullptr when there is none.
    VirtualCamera* Live() const;
    std::vector<VirtualCamera*> Cameras() const;
    // The same into a list the caller keeps (no allocation once it has grown).
    void Cameras(std::vector<VirtualCamera*>& out) const;

private:
    std::vector<Ref<VirtualCamera>> _cameras;
    std::uint64_t _activations = 0;
};
} // namespace tether
