#include "game/ui/GUIGameplayPanel.h"

#include "game/core/GameManager.h"

namespace tether
{
void GUIGameplayPanel::OnCoinsUpdated()
{
    _displayedCoins = GameManager::Instance(GetWorld()).Progress.coins;
}
} // namespace tether
