#pragma once
// What the panels' buttons call on the game flow. A button's hook may only name objects of its own file,
// and the game flow lives in the main scene, so the interface template carries one GuiGameFlow and binds
// to it: the win panel's continue calls StartLevel, its bonus AddBonusCoins, the lose panel's retry
// RestartLevel, the menu buttons GoToMenu.
//
// PauseGame freezes play (time scale 0, through TimeManager) and ResumeGame gives back the time scale
// found at the pause: the tutorial's near-freeze stays, and a return to normal speed that was under way
// finishes at once.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class GuiGameFlow final : public Component
{
    TETHER_COMPONENT(GuiGameFlow)

public:
    static void Describe(Fields<GuiGameFlow>& fields);

    void StartLevel();
    void RestartLevel();
    void GoToMenu();
    void AddBonusCoins(float multiplier);
    void PauseGame();
    void ResumeGame();

    bool IsPaused() const { return _paused; }

private:
    bool _paused = false;
    float _resumeTimeScale = 1.0f;
};
} // namespace tether
