#pragma once
// Switches between the menu and the gameplay virtual cameras on game-state changes (PreGameplay: the
// gameplay camera wins; Menu: the menu camera wins), hands the gameplay camera the rig's follow point when
// a level creates a new rig, and pulls the gameplay camera back as the two balls move apart.
//
// Zoom: while the rig is idle, the follow offset (the vector from the followed point to the camera) moves
// toward _cameraDir x D, at most kZoomSpeed world units per second of game time, where D is the default
// distance up to half the drag range and grows linearly to MaxCameraZoomOut times it at the full range.

#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"
#include "game/core/SingletonBehaviour.h"

#include <glm/vec3.hpp>

namespace tether
{
class InputManager;
class VirtualCamera;

class CameraManager final : public SingletonBehaviour<CameraManager>
{
    TETHER_COMPONENT(CameraManager)

public:
    static constexpr int kLowPriority = 1;
    static constexpr int kHighPriority = 10;
    static constexpr float kZoomSpeed = 10.0f; // world units per second of game time

    Ref<VirtualCamera> MenuCamera;     // frames the menu
    Ref<VirtualCamera> GameplayCamera; // follows the rig; its follow offset is what the zoom changes
    float MaxCameraZoomOut = 1.5f;     // >= 1: the largest follow distance as a multiple of the default

    static void Describe(Fields<CameraManager>& fields);

    // Puts GameplayCamera where MenuCamera stands (at once, no blend) and makes it follow the rig's
    // CameraFollow point.
    void SetPlayer(InputManager& player);

    // The follow distance for a ball distance d (x-y plane), the drag range M, the default distance D0
    // and the zoom factor Z.
    static float TargetDistance(float distanceNoZ, float maxDistance, float defaultDistance,
                                float maxZoomOut);

    const glm::vec3& CameraDirection() const { return _cameraDir; }
    float DefaultCameraDistance() const { return _defaultCameraDistance; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    Ref<InputManager>* _rig = nullptr;      // the world's rig slot (InputManager::instance), kept at enabling
    Ref<VirtualCamera> _gameplayTransposer; // the camera whose follow offset the zoom drives
    glm::vec3 _cameraDir{0.0f};             // unit direction of the follow offset at enabling
    float _defaultCameraDistance = 0.0f;    // world units, its length at enabling
};
} // namespace tether
