/*
 * Drives this object's transform, and the camera on or below it, from the live virtual camera.
 * Each late update first updates the virtual cameras, then starts, advances or ends a blend, and
 * finally applies the resulting pose plus the impulse shake. The unshaken pose is kept between
 * frames as the start of the next blend and as the fallback when no camera is live.
 */
#include "engine/vcam/CameraBrain.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/VirtualCameraRegistry.h"

#include <algorithm>

namespace tether
{
float EvaluateBlend(CameraBlendStyle style, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style)
    {
        case CameraBlendStyle::Cut:
            return 1.0f;
        case CameraBlendStyle::Linear:
            return t;
        case CameraBlendStyle::EaseInOut:
            // Flat at both ends: 0.25 gives about 0.156, and 0.5 stays 0.5.
            return t * t * (3.0f - 2.0f * t);
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return t;
}

void CameraBrain::Describe(Fields<CameraBrain>& fields)
{
    fields.Add("DefaultBlend", &CameraBrain::DefaultBlend);
    fields.Add("BlendStyle", &CameraBrain::BlendStyle);
    fields.Add("IgnoreTimeScale", &CameraBrain::IgnoreTimeScale);
}

void CameraBrain::LateUpdate()
{
    World& world = GetWorld();
    const Time& time = world.GetTime();
    const float dt = IgnoreTimeScale ? time.UnscaledDeltaTime : time.DeltaTime;

    VirtualCamera* live = world.GetSystem<VirtualCameraRegistry>().UpdateCameras(dt);
    if (live != _live.Get())
    {
        // The first output, or a switch from or to no camera, never blends: it cuts, or holds the
        // last pose.
        const bool blend = _hasOutput && _live.GetHandle() && live && DefaultBlend > 0.0f &&
                           BlendStyle != CameraBlendStyle::Cut;
        if (blend)
        {
            _blending = true;
            _blendFrom = _output; // from wherever the camera is now, mid-blend included
            // Time is added only on later frames, so the switch frame shows exactly the old pose
            // and the picture does not jump.
            _blendElapsed = 0.0f;
        }
        else
            _blending = false;
        _live = live;
    }
    else if (_blending)
        _blendElapsed += dt;

    if (live)
    {
        CameraPose pose = live->State();
        if (_blending)
        {
            // The small margin absorbs rounding in the summed frame times. This test also keeps
            // the division below from seeing a zero DefaultBlend if it is changed mid-blend.
            if (_blendElapsed + 1e-6f >= DefaultBlend)
                _blending = false;
            else
                pose = LerpPose(_blendFrom, pose, EvaluateBlend(BlendStyle, _blendElapsed / DefaultBlend));
        }
        // Stored without the shake, which would otherwise leak into the next blend's start.
        _output = pose;
        _hasOutput = true;
    }
    else if (!_hasOutput)
    {
        // No virtual camera yet: shakes move the camera around where it stands.
        const Transform& transform = GetTransform();
        // Read just once: later frames reuse this pose, since reading back a shaken transform
        // would add each offset to the last.
        _output.Position = transform.Position();
        _output.Rotation = transform.Rotation();
        _hasOutput = true;
    }
    Apply(_output, world.GetSystem<ImpulseRegistry>().CurrentOffset(), live != nullptr); // live is _live now
}

void CameraBrain::Apply(const CameraPose& pose, const glm::vec3& shake, bool live)
{
    GetTransform().SetPositionAndRotation(pose.Position + shake, pose.Rotation);
    // Without a live camera the lens keeps its own settings, as the pose's lens values come from
    // no current camera.
    if (!live)
        return;
    if (Camera* camera = Lens())
    {
        camera->FieldOfView = pose.FieldOfView;
        camera->OrthographicSize = pose.OrthographicSize;
    }
}

Camera* CameraBrain::Lens()
{
    // The search walks this object's tree every time; the camera it found is still the one while it is
    // active and still on this object or below it.
    if (Camera* kept = _lens.Get())
    {
        const GameObject& object = kept->GetGameObject();
        if (object.ActiveInHierarchy() &&
            (&object == &GetGameObject() || kept->GetTransform().IsChildOf(GetTransform())))
            return kept;
    }
    Camera* found = GetComponentInChildren<Camera>();
    // A null result is stored too, so the next call searches again.
    _lens = found;
    return found;
}
} // namespace tether
