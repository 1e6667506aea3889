/*
 * Looks up the main camera once in Start and copies its rotation each frame, so a later change of
 * main camera is not followed.
 */
#include "game/camera/BillboardFX.h"

#include "engine/render/Camera.h"

namespace tether
{
void BillboardFX::Describe(Fields<BillboardFX>& fields)
{
    fields.Add("camTransform", &BillboardFX::camTransform);
    fields.Add("originalRotation", &BillboardFX::originalRotation);
}

void BillboardFX::Start()
{
    if (Camera* camera = Camera::Main(GetWorld()))
        camTransform = &camera->GetTransform();
    // Replaces a value loaded from the scene, so Update applies the camera's rotation unchanged.
    originalRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void BillboardFX::Update()
{
    if (Transform* camera = camTransform.Get())
        GetTransform().SetRotation(camera->Rotation() * originalRotation);
}
} // namespace tether
