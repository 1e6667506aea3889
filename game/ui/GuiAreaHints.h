#pragma once
// One-line hints that introduce the special areas, each on the level where that kind of wall first comes
// ("Each ball sticks to its own colour", ...): Hints[i] shows while Levels[i] (the zero-based level
// index) is played, from the start of Gameplay until the first stick of that level. The hints sit in the
// in-game display's view, so they show only with it.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"

#include <vector>

namespace tether
{
class InputManager;

class GuiAreaHints final : public Component
{
    TETHER_COMPONENT(GuiAreaHints)

public:
    std::vector<int> Levels;            // zero-based level index of each hint
    std::vector<Ref<GameObject>> Hints; // the same length as Levels

    static void Describe(Fields<GuiAreaHints>& fields);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);
    void ShowFor(int level); // -1: none

    Ref<InputManager>* _rig = nullptr; // the world's rig slot (InputManager::instance), kept at enabling
    bool _wasFlying = false;
};
} // namespace tether
