#pragma once
// Event names of the messenger. The two state events carry (GameState gameState, GameState
// previousGameState): the new state first, then the one before it.

namespace tether
{
struct Message
{
    // Before GameManager's state field changes; only the screen flow listens, to open the new panel first.
    static constexpr const char* PreGameStateChange = "PreGameStateChange";
    // After the state field has changed.
    static constexpr const char* PostGameStateChange = "PostGameStateChange";
    // Reserved names: nothing broadcasts or listens to them.
    static constexpr const char* GUIPanelChange = "GUIPanelChange";
    static constexpr const char* OnLevelStateChange = "OnLevelStateChange";
};
} // namespace tether
