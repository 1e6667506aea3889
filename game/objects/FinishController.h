#pragma once
// Switches the finish's celebration effect on when the game enters Yardstick; nothing switches it off.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"

namespace tether
{
class FinishController final : public Component
{
    TETHER_COMPONENT(FinishController)

public:
    Ref<GameObject> FinishParticle; // the finish effect

    static void Describe(Fields<FinishController>& fields);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);
};
} // namespace tether
