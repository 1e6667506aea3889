#pragma once
// The one long-lived controller of the game: it owns the game state, the player's progress record and the
// level now in the scene. It loads levels (an authored template while the progress is inside the authored
// list, a generated level after it), runs the routines that start, restart and leave a level, turns the
// rig's reports into state changes and analytics reports, keeps the coin balance and saves the progress.
//
// Every state change announces "PreGameStateChange" (state field still old), stores the new state,
// announces "PostGameStateChange", each with (new, previous), then logs
// "GameManager state change from <previous> to <new>". Setting the state it already has is announced too.
//
// The flows, with the frame steps they take (each change announced as above):
//   first frame             (Menu, Menu), then the progress level is loaded
//   StartFirstLevel         now: level-started report; end of frame: PreGameplay; end of next: Gameplay
//   StartLevel              now: old level destroyed, level-started report; end of frame: next level
//                           loaded, PreGameplay; end of next frame: Gameplay
//   RestartLevel            like StartLevel, reloading the same level; coins of the attempt are kept
//   GoToMenu                now: level destroyed; next frame: Menu; the frame after: level loaded
//                           (a restart or menu request while a start, restart or menu runs is ignored)
//   OnYardstickStart        Gameplay -> Yardstick
//   OnLevelWin              Yardstick -> GameOverWin, Level + 1, saved, then level-finished report (won)
//   OnLevelLose             -> GameOverLose, unsaved coins saved, level-finished report (lost)
//
// Coins are saved when they change, at most once per kCoinSaveInterval of real time. The update only
// saves held-back coins: it rests (Component::SetResting) while none are held back.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/GameState.h"
#include "game/core/PlayerProgress.h"
#include "game/core/SingletonBehaviour.h"
#include "game/level/LevelManager.h"

#include <string>

namespace tether
{
class GameManager final : public SingletonBehaviour<GameManager>
{
    TETHER_COMPONENT(GameManager)

public:
    PlayerProgress Progress; // read from the save file on creation, held for the whole run

    static void Describe(Fields<GameManager>& fields);

    GameState GetGameState() const { return _gameState; }
    GameState GetPreviousGameState() const { return _previousGameState; }
    LevelManager* CurrentLevel() const { return currentLevel.Get(); }
    bool IsLevelLoading() const { return _levelLoading; }
    int CoinsThisLevel() const { return _coinsThisLvl; }
    // The level label sent to analytics: the 1-based level number in plain digits ("7" for Level 6).
    std::string LevelLabel() const;

    // ---- Flow (called by panels and scene bindings) ----
    void StartFirstLevel(); // plays the level already in the scene; ignored while a level is loading
    void StartLevel();      // replaces the level with the one for Progress.Level; ignored while loading
    void RestartLevel();
    void GoToMenu();

    // ---- Outcomes ----
    void OnYardstickStart(); // only in Gameplay
    void OnLevelWin();       // only in Yardstick
    void OnPostGameplay();
    void OnLevelLose();

    // ---- Coins ----
    void AddCoins(int coins);
    // Adds ceil(coins collected this level x multiplier) and clears the level's count.
    void AddBonusCoins(float multiplier);
    // False, changing nothing, when the balance is short.
    bool SpendCoins(int coins);

    // Writes Progress to the save file.
    void UpdateProgress();

    static constexpr double kCoinSaveInterval = 0.5; // real seconds between two saves of changed coins

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void SetGameState(GameState state);
    void LoadLevel();
    void TearDownLevel();
    void SaveOnLeaving();
    void CoinsChanged();
    void SaveCoinsNow();
    bool IsLeavingLevel() const;
    Routine StartLevelRoutine(bool needToLoadLevel);
    Routine RestartLevelRoutine();
    Routine GoToMenuRoutine();

    GameState _previousGameState = GameState::SplashScreen;
    GameState _gameState = GameState::SplashScreen;
    Ref<LevelManager> currentLevel;
    bool _levelLoading = false;
    bool _goingToMenu = false; // from GoToMenu until its routine has loaded the level behind the menu
    int _coinsThisLvl = 0;
    bool _coinsUnsaved = false;
    double _lastCoinSave = -kCoinSaveInterval; // real time of the last save
};
} // namespace tether
