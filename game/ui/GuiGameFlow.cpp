/*
 * Passes button calls on to GameManager and handles pausing itself through TimeManager. PauseGame
 * stores the time scale that ResumeGame restores, and _paused keeps the two calls paired.
 */
#include "game/ui/GuiGameFlow.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/camera/TimeManager.h"
#include "game/core/GameManager.h"

namespace tether
{
void GuiGameFlow::Describe(Fields<GuiGameFlow>& fields)
{
    fields.Method("StartLevel", &GuiGameFlow::StartLevel);
    fields.Method("RestartLevel", &GuiGameFlow::RestartLevel);
    fields.Method("GoToMenu", &GuiGameFlow::GoToMenu);
    fields.Method("AddBonusCoins", &GuiGameFlow::AddBonusCoins);
    fields.Method("PauseGame", &GuiGameFlow::PauseGame);
    fields.Method("ResumeGame", &GuiGameFlow::ResumeGame);
}

void GuiGameFlow::StartLevel()
{
    GameManager::Instance(GetWorld()).StartLevel();
}

void GuiGameFlow::RestartLevel()
{
    GameManager::Instance(GetWorld()).RestartLevel();
}

void GuiGameFlow::GoToMenu()
{
    GameManager::Instance(GetWorld()).GoToMenu();
}

void GuiGameFlow::AddBonusCoins(float multiplier)
{
    GameManager::Instance(GetWorld()).AddBonusCoins(multiplier);
}

void GuiGameFlow::PauseGame()
{
    // A second pause would store the frozen scale 0, and resuming would then leave the game
    // frozen.
    if (_paused)
        return;
    World& world = GetWorld();
    // Every tween of the time scale heads back to normal speed, so one under way resumes at 1.
    const bool returning = world.GetSystem<Tweens>().IsPlaying(TimeManager::kTweenId);
    // Must be read before the scale is set to 0. A steady 0.05 is restored as 0.05; a tween caught
    // at 0.4 resumes at 1.
    _resumeTimeScale = returning ? 1.0f : world.GetTime().TimeScale;
    _paused = true;
    TimeManager::Instance(world).SetTimeScale(0.0f, 0.0f);
}

void GuiGameFlow::ResumeGame()
{
    if (!_paused)
        return;
    _paused = false;
    TimeManager::Instance(GetWorld()).SetTimeScale(_resumeTimeScale, 0.0f);
}
} // namespace tether
