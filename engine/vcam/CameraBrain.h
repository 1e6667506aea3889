#pragma once
// Sits on the real camera and gives it the pose and lens of the live virtual camera, each late update:
//   1. every live-able virtual camera follows and aims (VirtualCamera::UpdateCameraState);
//   2. the live one is the highest priority (ties: the most recently enabled);
//   3. when the live camera changes, the brain blends from the pose it last gave the camera to the new
//      camera's (moving) pose over DefaultBlend seconds, eased by BlendStyle; the first camera and Cut
//      take over at once;
//   4. the sum of the active impulses (camera shakes) is added to the position.
// The pose goes to this object's Transform; the lens to the Camera on this object or below it (the first
// one found, kept from then on while it stays below this object and active; then it is looked for again).

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/vcam/VirtualCamera.h"

namespace tether
{
class Camera;

TETHER_ENUM(CameraBlendStyle, int, Cut, Linear, EaseInOut, EaseIn, EaseOut)

float EvaluateBlend(CameraBlendStyle style, float t);

class CameraBrain final : public Component
{
    TETHER_COMPONENT(CameraBrain)

public:
    float DefaultBlend = 2.0f; // seconds from one live camera to the next
    CameraBlendStyle BlendStyle = CameraBlendStyle::EaseInOut;
    bool IgnoreTimeScale = false; // true: follows and blends run on real time

    static void Describe(Fields<CameraBrain>& fields);

    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    // The pose given to the camera by the last late update, before shakes.
    const CameraPose& OutputPose() const { return _output; }

private:
    void LateUpdate() override;
    // live: a virtual camera is live (its lens then goes to the Camera too).
    void Apply(const CameraPose& pose, const glm::vec3& shake, bool live);
    Camera* Lens();

    Ref<VirtualCamera> _live;
    bool _hasOutput = false;
    CameraPose _output;
    bool _blending = false;
    CameraPose _blendFrom;
    float _blendElapsed = 0.0f;
    Ref<Camera> _lens; // the Camera the lens goes to, found once (Lens)
};
} // namespace tether
