#pragma once
// The root component of every level. When the level is enabled (while GameManager creates it from a
// template) it creates the player rig from AssetsConfiguration.PlayerTemplate as a child of its own
// object and hands it to the camera. Every frame of Gameplay it shows InvisibleWalls while both balls fly
// at once (IsBoostMovement) and hides them again when that ends; outside Gameplay the walls keep whatever
// they showed when the state changed. Destroying the level's object destroys its rig with it. While the
// walls are as the flight wants them the update rests; a change of the flight wakes it.

#include "engine/core/Reflection.h"
#include "game/core/GameState.h"
#include "game/core/SingletonBehaviour.h"

namespace tether
{
class InputManager;

class LevelManager final : public SingletonBehaviour<LevelManager>
{
    TETHER_COMPONENT(LevelManager)

public:
    Ref<GameObject> InvisibleWalls; // container of the walls that keep flying balls in the play area
    Ref<GameObject> FinishObject;   // the finish inside the level (the generator places it)

    static void Describe(Fields<LevelManager>& fields);

    // The rig this level created (none once it is destroyed).
    InputManager* Player() const;
    bool InvisibleWallsActive() const { return _invisibleWallsActive; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    Ref<InputManager> _player;
    bool _invisibleWallsActive = false; // whether this component has shown InvisibleWalls
};
} // namespace tether
