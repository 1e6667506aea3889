#pragma once
// A virtual camera: a pose and a lens that the real camera's CameraBrain takes on while this camera is
// the live one (the highest Priority among the active and enabled ones; on a tie, the one enabled
// last). Its own Transform is its pose: with a Follow target it moves toward Follow + FollowOffset
// each late update, damped per world axis; with a LookAt target it turns to face it. Anything may also
// place it directly (moving its Transform), and the follow carries on from there.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace tether
{
class Transform;

// What a virtual camera asks of the real camera.
struct CameraPose
{
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float FieldOfView = 60.0f;     // degrees, vertical
    float OrthographicSize = 5.0f; // world units, half height
};

CameraPose LerpPose(const CameraPose& from, const CameraPose& to, float t);

class VirtualCamera final : public Component
{
    TETHER_COMPONENT(VirtualCamera)

public:
    int Priority = 10;     // the highest live priority drives the real camera
    Ref<Transform> Follow; // none: the camera stays where its Transform is
    glm::vec3 FollowOffset{0.0f, 0.0f,
                           -10.0f}; // world units, world axes: from the Follow target to the camera
    glm::vec3 Damping{0.0f};        // seconds, per world axis, to close 99 % of a gap; 0: rigid
    Ref<Transform> LookAt;          // none: the camera keeps its Transform's rotation
    float FieldOfView = 60.0f;      // degrees, vertical (perspective cameras)
    float OrthographicSize = 5.0f;  // world units, half height (orthographic cameras)

    static void Describe(Fields<VirtualCamera>& fields);

    // The pose and lens it asks for now.
    CameraPose State() const;
    // Follows and aims for `dt` seconds (called by the brain once a frame, before it reads State).
    void UpdateCameraState(float dt);
    // Places the camera at once (no damping), as if it had always been there.
    void ForceCameraPosition(const glm::vec3& position, const glm::quat& rotation);

    // Order of the last enabling, for priority ties (larger: more recent).
    std::uint64_t ActivationOrder() const { return _activationOrder; }

private:
    friend class VirtualCameraRegistry;
    void OnEnable() override;
    void OnDisable() override;

    std::uint64_t _activationOrder = 0;
    std::int64_t _updatedInFrame = -1;
    // The per-axis share of a gap the damping keeps over one update, for the dt and Damping it was worked
    // out for (both stay the same from frame to frame, and the exponential is the costly part).
    float _keepDt = -1.0f;
    glm::vec3 _keepDamping{-1.0f};
    glm::vec3 _keep{0.0f};
};
} // namespace tether
