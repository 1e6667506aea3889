#pragma once
// Ties the panels to the game states: on every "PreGameStateChange" it opens the panel of the new state
// (before the state field changes, so the new panel's objects are active for the matching
// "PostGameStateChange"), the lose panel only after GUIConfiguration.losePanelDelay seconds of scaled time:
//
//   Settings -> OpenSettingsPanel        Gameplay     -> OpenGameplayPanel
//   Pause    -> OpenPausePanel           GameOverWin  -> OpenGameOverWinPanel
//   Menu     -> OpenMenuPanel            GameOverLose -> OpenGameOverLoosePanel (delayed)
//   SplashScreen, PreGameplay, PostGameplay, Yardstick: the panels stay as they are.
//
// Every mapped open closes the other visible panels; only Menu, Gameplay, GameoverWin and GameoverLose
// enter the history. It also forwards button presses to the short input lock, and applies
// GUIConfiguration.GuiVisible to the canvas group of its own object (the whole interface).

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"

namespace tether
{
class GUIManager final : public Component
{
    TETHER_COMPONENT(GUIManager)

public:
    // This World's current GUIManager: the first one created; a later one destroys its own object.
    static Ref<GUIManager>& instance(World& world) { return InstanceSlot<GUIManager>::Of(world); }

    static void Describe(Fields<GUIManager>& fields);

    void OnGameStatePreChange(GameState newGameState, GameState previousGameState);

    void OpenMenuPanel();
    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void OpenPausePanel();
    void ClosePausePanel();
    void OpenGameplayPanel();
    void OpenGameOverWinPanel();
    void CloseGameOverWinPanel();
    void OpenGameOverLoosePanel();
    void ButtonOnClick();
    void OnGUIChangeVisibility();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    bool _subscribed = false;
};
} // namespace tether
