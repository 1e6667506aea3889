/*
 * Each call looks up the GameManager of this component's own World, so the relay keeps no
 * reference or state of its own.
 */
#include "game/level/GameManagerRelay.h"

#include "game/core/GameManager.h"

namespace tether
{
void GameManagerRelay::Describe(Fields<GameManagerRelay>& fields)
{
    fields.Method("OnLevelLose", &GameManagerRelay::OnLevelLose);
    fields.Method("RestartLevel", &GameManagerRelay::RestartLevel);
    fields.Method("GoToMenu", &GameManagerRelay::GoToMenu);
}

void GameManagerRelay::OnLevelLose()
{
    GameManager& game = GameManager::Instance(GetWorld());
    const GameState state = game.GetGameState();
    // Only the loss is tested against the state; RestartLevel and GoToMenu below are passed on in
    // any state.
    if (state == GameState::Gameplay || state == GameState::Yardstick)
        game.OnLevelLose();
}

void GameManagerRelay::RestartLevel()
{
    GameManager::Instance(GetWorld()).RestartLevel();
}

void GameManagerRelay::GoToMenu()
{
    GameManager::Instance(GetWorld()).GoToMenu();
}
} // namespace tether
