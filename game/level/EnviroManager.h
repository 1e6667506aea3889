#pragma once
// The backdrop environment around the levels (gradient, light, far scenery), chosen from the progress
// level each time the game enters Menu: environment (Level / ChangeEnviroEveryLevels) mod the number of
// AssetsConfiguration::EnviroTemplates. The shown one is replaced only when that index changes; an
// environment placed in the scene (CurrentEnviroGo) is replaced on the first menu entry. An empty
// template list leaves the shown environment as it is; ChangeEnviroEveryLevels 0 keeps the first one and
// a negative value is an authored-data error reported when the scene loads.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"

namespace tether
{
class EnviroManager final : public Component
{
    TETHER_COMPONENT(EnviroManager)

public:
    Ref<GameObject> CurrentEnviroGo; // the environment now shown, or none

    static void Describe(Fields<EnviroManager>& fields);

    // Chooses the environment for the progress level and replaces the shown one if the choice changed.
    void TryChangeEnviro();
    int CurrentIndex() const { return currentIndex; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    int currentIndex = -1; // index in EnviroTemplates of the shown environment; -1: none chosen yet
};
} // namespace tether
