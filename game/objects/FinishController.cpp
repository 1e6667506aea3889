/*
 * Subscribes to PostGameStateChange while enabled and activates the finish effect when the
 * announced new state is Yardstick.
 */
#include "game/objects/FinishController.h"

#include "engine/core/World.h"
#include "game/core/Message.h"

namespace tether
{
void FinishController::Describe(Fields<FinishController>& fields)
{
    fields.Add("FinishParticle", &FinishController::FinishParticle);
}

void FinishController::OnEnable()
{
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &FinishController::OnGameStateChange);
}

void FinishController::OnDisable()
{
    // Names the same message, owner and handler as the Add in OnEnable; change the two together,
    // or the subscription outlives the disable.
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &FinishController::OnGameStateChange);
}

void FinishController::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    if (gameState == GameState::Yardstick && FinishParticle)
        FinishParticle->SetActive(true);
}
} // namespace tether
