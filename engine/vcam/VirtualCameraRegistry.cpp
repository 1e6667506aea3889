/*
 * Keeps the enabled virtual cameras of one World and picks the one to drive the real camera. Add
 * stamps each camera with a rising number that settles equal priorities. Live only ranks, while
 * UpdateCameras also moves the cameras in the same pass.
 */
#include "engine/vcam/VirtualCameraRegistry.h"

#include "engine/vcam/VirtualCamera.h"

#include <algorithm>

namespace tether
{
void VirtualCameraRegistry::Add(VirtualCamera& camera)
{
    // Keeps one entry per camera and puts a camera that is enabled again at the end of the list.
    Remove(camera);
    camera._activationOrder = ++_activations;
    _cameras.push_back(Ref<VirtualCamera>(camera));
}

void VirtualCameraRegistry::Remove(const VirtualCamera& camera)
{
    const Handle handle = camera.GetHandle();
    // The sweep also drops references that have become empty.
    std::erase_if(_cameras, [handle](const Ref<VirtualCamera>& c) { return !c || c.GetHandle() == handle; });
}

namespace
{
bool OutranksBest(const VirtualCamera& camera, const VirtualCamera* best)
{
    // Example: with priority 10 on both, activation 5 beats activation 3, wherever they stand in
    // the list.
    return !best || camera.Priority > best->Priority ||
           (camera.Priority == best->Priority && camera.ActivationOrder() > best->ActivationOrder());
}
} // namespace

VirtualCamera* VirtualCameraRegistry::Live() const
{
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : _cameras)
        if (VirtualCamera* camera = ref.Get();
            camera && camera->IsActiveAndEnabled() && OutranksBest(*camera, best))
            best = camera;
    return best;
}

VirtualCamera* VirtualCameraRegistry::UpdateCameras(float dt)
{
    // One walk both moves the cameras and ranks them.
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : _cameras)
    {
        VirtualCamera* camera = ref.Get();
        if (!camera || !camera->IsActiveAndEnabled())
            continue;
        // A camera with neither target stays as it is placed: there is nothing to update.
        if (camera->Follow.GetHandle() || camera->LookAt.GetHandle())
            camera->UpdateCameraState(dt);
        // Cameras without a target skip the update but are still ranked.
        if (OutranksBest(*camera, best))
            best = camera;
    }
    return best;
}

} // namespace tether
