// GameManager: creation and first frame, the state change, level loading, the start, restart and menu
// routines, outcomes, coins and saving.
//
// Index
//   ---- Creation and first frame ----
//   ---- State ----
//   ---- Levels ----
//   ---- Flow routines ----
//   ---- Outcomes ----
//   ---- Coins ----
//   ---- Saving ----

#include "game/core/GameManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "engine/platform/Analytics.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/LevelsConfiguration.h"
#include "game/core/Message.h"
#include "game/core/PlayerProgressHelper.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelManager.h"
#include "game/ui/GUIGameplayPanel.h"

#include <cmath>

namespace tether
{
void GameManager::Describe(Fields<GameManager>& fields)
{
    fields.Method("StartFirstLevel", &GameManager::StartFirstLevel);
    fields.Method("StartLevel", &GameManager::StartLevel);
    fields.Method("RestartLevel", &GameManager::RestartLevel);
    fields.Method("GoToMenu", &GameManager::GoToMenu);
    fields.Method("OnYardstickStart", &GameManager::OnYardstickStart);
    fields.Method("OnLevelWin", &GameManager::OnLevelWin);
    fields.Method("OnPostGameplay", &GameManager::OnPostGameplay);
    fields.Method("OnLevelLose", &GameManager::OnLevelLose);
    fields.Method("AddCoins", &GameManager::AddCoins);
    fields.Method("AddBonusCoins", &GameManager::AddBonusCoins);
    fields.Method("SpendCoins", &GameManager::SpendCoins);
    fields.Method("UpdateProgress", &GameManager::UpdateProgress);
}

// ---- Creation and first frame ----

void GameManager::Awake()
{
    World& world = GetWorld();
    if (&Instance(world) != this)
    {
        // A second controller: the first stays in charge. Disabled at once so that it never starts,
        // updates or saves its own fresh record before it is swept.
        SetEnabled(false);
        world.Destroy(GetGameObject());
        return;
    }
    Configuration::RequireAll(GetWorld()); // a missing asset stops the start here, not with a crash later
    Progress = PlayerProgressHelper::ReadPlayerProgress<PlayerProgress>(world);
    Progress.FillData();
    world.GetTime().TargetFrameRate = 60;
    world.DontDestroyOnLoad(GetGameObject());
}

void GameManager::Start()
{
    _gameState = GameState::Menu;
    SetGameState(GameState::Menu); // announced as (Menu, Menu)
    LoadLevel();
}

// ---- State ----

void GameManager::SetGameState(GameState state)
{
    Messenger& messenger = GetWorld().GetMessenger();
    _previousGameState = _gameState;
    messenger.Broadcast<GameState, GameState>(Message::PreGameStateChange, state, _previousGameState);
    _gameState = state;
    messenger.Broadcast<GameState, GameState>(Message::PostGameStateChange, state, _previousGameState);
    // A change made by a listener has run completely by now; the line names the fields as they are.
    GetWorld().GetLog().Info("GameManager state change from {} to {}", EnumName(_previousGameState),
                             EnumName(_gameState));
}

std::string GameManager::LevelLabel() const
{
    return std::to_string(Progress.GUILevel());
}

// ---- Levels ----

void GameManager::LoadLevel()
{
    World& world = GetWorld();
    if (GameplayConfiguration::Instance(GetWorld())->DEBUG_LEVEL)
    {
        // A level placed in the scene by hand plays instead of the progress level.
        currentLevel = world.FindObjectOfType<LevelManager>();
        if (currentLevel)
            return;
    }
    const int level = Progress.Level;
    const LevelsConfiguration& levels = *LevelsConfiguration::Instance(GetWorld());
    if (level >= 0 && level < static_cast<int>(levels.AllLevels.size()))
    {
        GameObject& root = InstantiateTemplate(world, levels.AllLevels[static_cast<std::size_t>(level)]);
        auto* authored = root.GetComponentInChildren<LevelManager>(true);
        TETHER_ASSERT(authored, "every template in LevelsConfiguration.AllLevels needs a LevelManager");
        currentLevel = authored;
    }
    else
    {
        currentLevel = &LevelGenerator::Instance(world).GenerateLevel(level);
    }
}

void GameManager::TearDownLevel()
{
    // The level's geometry, segments and rig go with it at the end of the frame.
    if (LevelManager* level = currentLevel.Get())
        GetWorld().Destroy(level->GetGameObject());
}

// ---- Flow routines ----

void GameManager::StartFirstLevel()
{
    if (_levelLoading)
        return; // the menu calls this on every frame the pointer is held
    StartRoutine(StartLevelRoutine(false));
}

void GameManager::StartLevel()
{
    if (_levelLoading)
        return;
    StartRoutine(StartLevelRoutine(true));
}

// A restart or return to the menu tears the level down now and loads one a frame or two later: a second
// request (two quick taps, two bindings) or one during a start would load a second level beside the first,
// an orphan with its own rig. Requests are ignored until the routine under way has finished.
bool GameManager::IsLeavingLevel() const
{
    return _levelLoading || _goingToMenu;
}

void GameManager::RestartLevel()
{
    if (IsLeavingLevel())
        return;
    StartRoutine(RestartLevelRoutine());
}

void GameManager::GoToMenu()
{
    if (IsLeavingLevel())
        return;
    _goingToMenu = true;
    TearDownLevel();
    StartRoutine(GoToMenuRoutine());
}

Routine GameManager::StartLevelRoutine(bool needToLoadLevel)
{
    _levelLoading = true;
    if (needToLoadLevel)
        TearDownLevel();
    GetWorld().GetSystem<Analytics>().LevelStarted(LevelLabel());
    co_await EndOfFrame();

    if (needToLoadLevel)
        LoadLevel();
    SetGameState(GameState::PreGameplay);
    _coinsThisLvl = 0;
    co_await EndOfFrame();

    SetGameState(GameState::Gameplay);
    ++Progress.globalLevelDoneCount;
    _levelLoading = false;
}

Routine GameManager::RestartLevelRoutine()
{
    // Unlike a start, a restart keeps the coins of the attempt and does not count a level start.
    _levelLoading = true;
    TearDownLevel();
    GetWorld().GetSystem<Analytics>().LevelStarted(LevelLabel());
    co_await EndOfFrame();

    LoadLevel();
    SetGameState(GameState::PreGameplay);
    co_await EndOfFrame();

    SetGameState(GameState::Gameplay);
    _levelLoading = false;
}

Routine GameManager::GoToMenuRoutine()
{
    co_await NextFrame();
    SetGameState(GameState::Menu);
    co_await NextFrame();
    LoadLevel(); // after a win the next level already waits behind the menu
    _goingToMenu = false;
}

// ---- Outcomes ----

void GameManager::OnYardstickStart()
{
    if (_gameState == GameState::Gameplay)
        SetGameState(GameState::Yardstick);
}

void GameManager::OnLevelWin()
{
    if (_gameState != GameState::Yardstick)
        return;
    SetGameState(GameState::GameOverWin);
    const std::string won = LevelLabel();
    ++Progress.Level;
    // Saved before the report: a kill between the two must not lose a win that analytics counted.
    UpdateProgress();
    GetWorld().GetSystem<Analytics>().LevelFinished(true, 1.0f, won);
}

void GameManager::OnPostGameplay()
{
    SetGameState(GameState::PostGameplay);
}

void GameManager::OnLevelLose()
{
    SetGameState(GameState::GameOverLose);
    SaveCoinsNow(); // the coins of the lost attempt, at the latest at its outcome
    GetWorld().GetSystem<Analytics>().LevelFinished(false, 0.0f, LevelLabel());
}

// ---- Coins ----

void GameManager::AddCoins(int coins)
{
    Progress.coins += coins;
    GUIGameplayPanel::Instance(GetWorld()).OnCoinsUpdated();
    _coinsThisLvl += coins;
    CoinsChanged();
}

void GameManager::AddBonusCoins(float multiplier)
{
    const float bonus = static_cast<float>(_coinsThisLvl) * multiplier; // single precision, then up
    Progress.coins += static_cast<int>(std::ceil(bonus));
    GUIGameplayPanel::Instance(GetWorld()).OnCoinsUpdated();
    _coinsThisLvl = 0;
    CoinsChanged();
}

bool GameManager::SpendCoins(int coins)
{
    if (Progress.coins < coins)
        return false;
    Progress.coins -= coins;
    CoinsChanged();
    return true;
}

// Coins are the player's: a change is saved at once, or, when a save was made less than
// kCoinSaveInterval ago, by the first frame after the interval (a burst of coins costs a few writes).
void GameManager::CoinsChanged()
{
    _coinsUnsaved = true;
    SetResting(Pass::Update, false); // the update saves them once the interval is over
    if (GetWorld().GetTime().UnscaledTime - _lastCoinSave >= kCoinSaveInterval)
        SaveCoinsNow();
}

void GameManager::SaveCoinsNow()
{
    if (!_coinsUnsaved)
        return;
    UpdateProgress();
}

void GameManager::Update()
{
    // With every coin saved there is nothing to wait for: the update rests until the next change.
    if (!_coinsUnsaved)
    {
        SetResting(Pass::Update, true);
        return;
    }
    if (GetWorld().GetTime().UnscaledTime - _lastCoinSave >= kCoinSaveInterval)
        SaveCoinsNow();
}

// ---- Saving ----

void GameManager::UpdateProgress()
{
    PlayerProgressHelper::SavePlayerProgress(GetWorld(), &Progress);
    _coinsUnsaved = false; // every save holds the coins too
    _lastCoinSave = GetWorld().GetTime().UnscaledTime;
}

void GameManager::SaveOnLeaving()
{
    Progress.appQuitTime = PlayerProgress::MinutesSinceYearOne(PlayerProgress::LocalNow());
    UpdateProgress();
}

void GameManager::OnApplicationPause(bool paused)
{
    if (paused)
        SaveOnLeaving(); // resuming does nothing
}

void GameManager::OnApplicationQuit()
{
    SaveOnLeaving();
}
} // namespace tether
