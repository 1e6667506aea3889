/*
 * Moves a virtual camera's own Transform toward its targets and reports the result as a pose.
 * Enabling enters the camera in the World's VirtualCameraRegistry, whose UpdateCameras calls
 * UpdateCameraState; State then reads back the Transform and the lens fields. Following comes
 * before aiming, so the aim is taken from the position just reached.
 */
#include "engine/vcam/VirtualCamera.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/vcam/VirtualCameraRegistry.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace tether
{
namespace
{
// A damping time of d seconds closes 99 % of a gap in d seconds, whatever the frame rate.
constexpr float kLogResidual = 4.605170186f; // -ln(0.01)

// The share of a gap a damping time keeps over dt seconds; 0 for no damping (rigid).
float Keep(float damping, float dt)
{
    // The test also avoids a division by zero. Example: damping 0.5 and dt 0.1 give exp(-0.921) =
    // 0.398; five such updates keep 0.398^5, the promised 1 %.
    return damping <= 0.0f ? 0.0f : std::exp(-kLogResidual * dt / damping);
}

float Damp(float current, float target, float damping, float keep)
{
    if (damping <= 0.0f)
        return target;
    // Example: from 0 toward 10 with a keep of 0.398, the result is 10 - 3.98 = 6.02.
    return target + (current - target) * keep;
}
} // namespace

// t is not clamped here, so the caller keeps it within 0 to 1. The rotation takes the shorter way
// round; position and lens values change linearly.
CameraPose LerpPose(const CameraPose& from, const CameraPose& to, float t)
{
    CameraPose pose;
    pose.Position = from.Position + (to.Position - from.Position) * t;
    pose.Rotation = glm::slerp(from.Rotation, to.Rotation, t);
    pose.FieldOfView = from.FieldOfView + (to.FieldOfView - from.FieldOfView) * t;
    pose.OrthographicSize = from.OrthographicSize + (to.OrthographicSize - from.OrthographicSize) * t;
    return pose;
}

void VirtualCamera::Describe(Fields<VirtualCamera>& fields)
{
    fields.Add("Priority", &VirtualCamera::Priority);
    fields.Add("Follow", &VirtualCamera::Follow);
    fields.Add("FollowOffset", &VirtualCamera::FollowOffset);
    fields.Add("Damping", &VirtualCamera::Damping);
    fields.Add("LookAt", &VirtualCamera::LookAt);
    fields.Add("FieldOfView", &VirtualCamera::FieldOfView);
    fields.Add("OrthographicSize", &VirtualCamera::OrthographicSize);
}

void VirtualCamera::OnEnable()
{
    GetWorld().GetSystem<VirtualCameraRegistry>().Add(*this);
}
void VirtualCamera::OnDisable()
{
    GetWorld().GetSystem<VirtualCameraRegistry>().Remove(*this);
}

CameraPose VirtualCamera::State() const
{
    const Transform& transform = GetTransform();
    CameraPose pose;
    pose.Position = transform.Position();
    pose.Rotation = transform.Rotation();
    pose.FieldOfView = FieldOfView;
    pose.OrthographicSize = OrthographicSize;
    return pose;
}

void VirtualCamera::UpdateCameraState(float dt)
{
    // Several brains (or a brain and a test) may ask in one frame; the camera moves once.
    const std::int64_t frame = GetWorld().GetTime().FrameCount;
    // A second call in the same frame returns before using its dt, so the first caller's step is
    // the one that counts.
    if (frame == _updatedInFrame)
        return;
    _updatedInFrame = frame;

    Transform& transform = GetTransform();
    if (const Transform* follow = Follow.Get())
    {
        // Both keys start at -1, so the first follow with an ordinary dt and damping fills the
        // cache.
        if (dt != _keepDt || Damping != _keepDamping)
        {
            _keep = glm::vec3(Keep(Damping.x, dt), Keep(Damping.y, dt), Keep(Damping.z, dt));
            _keepDt = dt;
            _keepDamping = Damping;
        }
        // The offset is not turned by the target's rotation, so a rolling target does not swing
        // the camera around it.
        const glm::vec3 target = follow->Position() + FollowOffset;
        const glm::vec3 current = transform.Position();
        transform.SetPosition(glm::vec3(Damp(current.x, target.x, Damping.x, _keep.x),
                                        Damp(current.y, target.y, Damping.y, _keep.y),
                                        Damp(current.z, target.z, Damping.z, _keep.z)));
    }
    if (const Transform* lookAt = LookAt.Get())
    {
        const glm::vec3 toTarget = lookAt->Position() - transform.Position();
        // A target at the camera's own position gives no direction to normalize; the rotation then
        // stays as it was.
        if (glm::length(toTarget) > 1e-5f)
        {
            const glm::vec3 direction = glm::normalize(toTarget);
            // Straight up or down has no horizon: keep the camera's own up then.
            const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
            // 0.999 is the cosine of about 2.6 degrees. Closer to vertical than that, the
            // direction and the world up are nearly parallel and no longer fix the camera's roll.
            const glm::vec3 up = std::abs(glm::dot(direction, worldUp)) > 0.999f ? transform.Up() : worldUp;
            transform.SetRotation(glm::quatLookAtLH(direction, up));
        }
    }
}

// Follow and LookAt stay set, so the next update moves on from this pose.
void VirtualCamera::ForceCameraPosition(const glm::vec3& position, const glm::quat& rotation)
{
    GetTransform().SetPositionAndRotation(position, rotation);
}
} // namespace tether
