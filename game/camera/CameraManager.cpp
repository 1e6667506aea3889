/*
 * Steers two virtual cameras by writing their priority, follow target and follow offset; which one
 * is live follows from the priorities. OnEnable must run before Update, since it sets the rig slot
 * that Update dereferences and splits the gameplay camera's offset into a direction and a length.
 * Update puts the two together again with the distance from TargetDistance.
 */
#include "game/camera/CameraManager.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"
#include "game/util/MathHelper.h"
#include "game/util/Vector3Extensions.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace tether
{
namespace
{
constexpr float kMinOffsetLength = 1e-5f; // a shorter follow offset has no direction
} // namespace

void CameraManager::Describe(Fields<CameraManager>& fields)
{
    fields.Add("MenuCamera", &CameraManager::MenuCamera);
    fields.Add("GameplayCamera", &CameraManager::GameplayCamera);
    fields.Add("MaxCameraZoomOut", &CameraManager::MaxCameraZoomOut);
}

// Example: with a drag range of 10, a default distance of 20 and a zoom factor of 1.5, a ball
// distance of 4 gives 20, 7.5 gives 25, and 10 or more gives 30.
float CameraManager::TargetDistance(float distanceNoZ, float maxDistance, float defaultDistance,
                                    float maxZoomOut)
{
    const float half = maxDistance * 0.5f;
    // A range of 0, which Update passes when there is no configuration, also ends here, so Remap
    // is not given an empty interval.
    if (distanceNoZ <= half || maxDistance <= 0.0f)
        return defaultDistance;
    const float farthest = defaultDistance * maxZoomOut;
    // The clamp needs its bounds in order, hence a zoom factor of at least 1.
    return std::clamp(MathHelper::Remap(distanceNoZ, half, maxDistance, defaultDistance, farthest),
                      defaultDistance, farthest);
}

// ---- Enabling and state changes ----

void CameraManager::OnEnable()
{
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &CameraManager::OnGameStateChange);
    // Keeps the address of the slot, not the rig in it, so Update sees a new rig placed there
    // without being enabled again.
    _rig = &InputManager::instance(GetWorld());
    _gameplayTransposer = GameplayCamera;
    if (const VirtualCamera* follow = _gameplayTransposer.Get())
    {
        const float length = glm::length(follow->FollowOffset);
        // Without a usable direction the zero vector avoids a division by zero, and the zoom then
        // aims for a zero offset.
        _cameraDir = length > kMinOffsetLength ? follow->FollowOffset / length : glm::vec3(0.0f);
        _defaultCameraDistance = length;
    }
}

void CameraManager::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &CameraManager::OnGameStateChange);
}

void CameraManager::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    VirtualCamera* menu = MenuCamera.Get();
    VirtualCamera* gameplay = GameplayCamera.Get();
    // Other states match neither branch and leave both priorities as they were.
    if (gameState == GameState::PreGameplay)
    {
        if (menu)
            menu->Priority = kLowPriority;
        if (gameplay)
            gameplay->Priority = kHighPriority;
    }
    else if (gameState == GameState::Menu)
    {
        if (menu)
            menu->Priority = kHighPriority;
        if (gameplay)
            gameplay->Priority = kLowPriority;
    }
}

void CameraManager::SetPlayer(InputManager& player)
{
    VirtualCamera* gameplay = GameplayCamera.Get();
    if (!gameplay)
        return;
    if (const VirtualCamera* menu = MenuCamera.Get())
    {
        const Transform& pose = menu->GetTransform();
        // The follow starts from the menu's pose, so a damped gameplay camera glides from there to
        // the rig. Without a menu camera it starts from where it stands.
        gameplay->ForceCameraPosition(pose.Position(), pose.Rotation());
    }
    gameplay->Follow = player.CameraFollow;
}

// ---- Zoom ----

void CameraManager::Update()
{
    const InputManager* rig = _rig->Get();
    VirtualCamera* follow = _gameplayTransposer.Get();
    // While the rig is not idle, the offset keeps its last value.
    if (!rig || !rig->IsIdle() || !follow)
        return;
    const GameplayConfiguration* config = GameplayConfiguration::Instance(GetWorld());
    const float maxDistance = config ? config->RigidbodiesMaxDistance : 0.0f;
    const float distance =
        TargetDistance(rig->RigidbodiesDistanceNoZ(), maxDistance, _defaultCameraDistance, MaxCameraZoomOut);
    // Limits the step, not the target. Example: a frame of 0.02 seconds moves the offset by at
    // most 0.2 units, so going from 20 to 25 takes half a second.
    follow->FollowOffset = Vector3Extensions::MoveTowards(follow->FollowOffset, _cameraDir * distance,
                                                          kZoomSpeed * GetWorld().GetTime().DeltaTime);
}
} // namespace tether
