#include "engine/vcam/VirtualCameraRegistry.h"

#include "engine/vcam/VirtualCamera.h"

#include <algorithm>

namespace tether
{
void VirtualCameraRegistry::Add(VirtualCamera& camera)
{
    Remove(camera);
    camera._activationOrder = ++_activations;
    _cameras.push_back(Ref<VirtualCamera>(camera));
}

void VirtualCameraRegistry::Remove(const VirtualCamera& camera)
{
    const Handle handle = camera.GetHandle();
    std::erase_if(_cameras, [handle](const Ref<VirtualCamera>& c) { return !c || c.GetHandle() == handle; });
}

VirtualCamera* VirtualCameraRegistry::Live() const
{
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : _cameras)
    {
        VirtualCamera* camera = ref.Get();
        if (!camera || !camera->IsActiveAndEnabled())
            continue;
        if (!best || camera->Priority > best->Priority ||
            (camera->Priority == best->Priority && camera->ActivationOrder() > best->ActivationOrder()))
            best = camera;
    }
    return best;
}

std::vector<VirtualCamera*> VirtualCameraRegistry::Cameras() const
{
    std::vector<VirtualCamera*> cameras;
    Cameras(cameras);
    return cameras;
}

void VirtualCameraRegistry::Cameras(std::vector<VirtualCamera*>& out) const
{
    out.clear();
    for (const Ref<VirtualCamera>& ref : _cameras)
        if (VirtualCamera* camera = ref.Get(); camera && camera->IsActiveAndEnabled())
            out.push_back(camera);
}
} // namespace tether
