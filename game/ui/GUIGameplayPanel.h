#pragma once
// The in-game display. For now it holds the coin count it shows, refreshed from the progress record.

#include "game/core/SingletonBehaviour.h"

namespace tether
{
class GUIGameplayPanel final : public SingletonBehaviour<GUIGameplayPanel>
{
    TETHER_COMPONENT(GUIGameplayPanel)

public:
    // Reads the coin balance (GameManager's Progress.coins) into the counter.
    void OnCoinsUpdated();
    int DisplayedCoins() const { return _displayedCoins; }

private:
    int _displayedCoins = 0;
};
} // namespace tether
