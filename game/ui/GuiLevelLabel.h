#pragma once
// A label that shows the level number: Format with GUILevel of the player's progress (plus Offset) in the
// placeholder, written when the label is enabled and after every state change while it is enabled. A
// state change is announced before a win counts, so a label on the win panel names the level just won.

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
};
} // namespace tether
