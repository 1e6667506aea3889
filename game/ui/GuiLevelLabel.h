#pragma once
// A label that shows the level number: Format with GUILevel of the player's progress (plus Offset) in the
// placeholder, written when the label is enabled and after every state change while it is enabled. A
// state change is announced before a win counts, so a label on the win panel names the level just won.
// Inside a panel the label refreshes once per show of the panel (when enabled or at the first state change
// after the show) and keeps that text until the next show, fading out included.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"

#include <string>

namespace tether
{
class Text;

class GuiLevelLabel final : public Component
{
    TETHER_COMPONENT(GuiLevelLabel)

public:
    std::string Format = "Level {0}";
    int Offset = 0;
    Ref<tether::Text> Label; // unset: the Text on this object

    static void Describe(Fields<GuiLevelLabel>& fields);

    void Refresh();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    int _refreshedInShow = -1; // the panel's ShowCount at the last refresh
};
} // namespace tether
