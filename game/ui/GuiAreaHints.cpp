/*
 * Switches hints on when a level begins and off when a flight ends or the game enters Menu or
 * PreGameplay. State changes arrive by message, while the end of a flight is found by polling the
 * rig and comparing it with the previous frame. Both paths end in ShowFor.
 */
#include "game/ui/GuiAreaHints.h"

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"

#include <algorithm>

namespace tether
{
void GuiAreaHints::Describe(Fields<GuiAreaHints>& fields)
{
    fields.Add("Levels", &GuiAreaHints::Levels);
    fields.Add("Hints", &GuiAreaHints::Hints);
}

void GuiAreaHints::OnEnable()
{
    // Keeps the slot's address, so a rig that fills it later is still found.
    _rig = &InputManager::instance(GetWorld());
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &GuiAreaHints::OnGameStateChange);
}

void GuiAreaHints::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &GuiAreaHints::OnGameStateChange);
}

void GuiAreaHints::OnGameStateChange(GameState gameState, GameState previousGameState)
{
    // Resuming from Pause also enters Gameplay, but must not bring a dismissed hint back.
    if (gameState == GameState::Gameplay && previousGameState == GameState::PreGameplay)
        ShowFor(GameManager::Instance(GetWorld()).Progress.Level); // a level begins
    else if (gameState == GameState::Menu || gameState == GameState::PreGameplay)
        ShowFor(-1);
    _wasFlying = false;
}

void GuiAreaHints::Update()
{
    // The first stick of the level (a flight that ends) takes the hint away.
    const InputManager* rig = _rig->Get();
    const bool flying = rig && !rig->IsIdle();
    if (_wasFlying && !flying)
        ShowFor(-1);
    _wasFlying = flying;
}

// No zero-based index equals -1, so that value hides every paired hint.
void GuiAreaHints::ShowFor(int level)
{
    const std::size_t count = std::min(Levels.size(), Hints.size());
    for (std::size_t i = 0; i < count; ++i)
        if (GameObject* hint = Hints[i].Get())
            hint->SetActive(Levels[i] == level);
}
} // namespace tether
