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
    // Every camera that may go live follows and aims for `dt` seconds (VirtualCamera::UpdateCameraState),
    // in the order they were enabled; returns the live one, as Live() would after the updates (a camera's
    // update moves only its own Transform, never what makes a camera live).
    VirtualCamera* UpdateCameras(float dt);

private:
    std::vector<Ref<VirtualCamera>> _cameras;
    std::uint64_t _activations = 0;
};
} // namespace tether
