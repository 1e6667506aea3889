#pragma once
// The menu's behaviour: shows the number of the level that will be played ("Level {0}"), shows the
// tap-to-play prompt only on the first visit to the menu after the game starts, starts the level when the
// player touches the screen in the menu, and tells the rig whether touches must be ignored (BlockInput).
//
// A touch held across several menu frames calls GameManager.StartFirstLevel in each of them; the game
// flow ignores the calls while the level start is under way.

#include "engine/core/Reflection.h"
#include "game/core/GameState.h"
#include "game/core/SingletonBehaviour.h"

namespace tether
{
class Text;

class GuiMenuPanel final : public SingletonBehaviour<GuiMenuPanel>
{
    TETHER_COMPONENT(GuiMenuPanel)

public:
    static constexpr const char* kLevelTextFormat = "Level {0}";

    Ref<GameObject> TapToPlayPanel; // the tap-to-play prompt
    Ref<tether::Text> LevelText;    // shows the level number

    static void Describe(Fields<GuiMenuPanel>& fields);

    // True until the game first leaves Menu: the rig skips its frame in Menu while this holds.
    bool BlockInput() const { return _firstOpen; }
    // Bindable for a countdown control; does nothing.
    void StartCountdown() {}

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    bool _firstOpen = true;
};
} // namespace tether
