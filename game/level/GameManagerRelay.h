#pragma once
// Lets a level file bind its own event hooks to the game flow. An event hook's target must lie inside the
// same file, and GameManager lives in the main scene, so a level carries one GameManagerRelay and binds
// to it: a kill zone's TriggerEvents.OnEnter calls GameManagerRelay.OnLevelLose, which calls
// GameManager's. The outcome calls go through only while a level is being played (Gameplay or
// Yardstick), so a ball that falls after the level is decided reports nothing a second time.
//
//     {"type": "TriggerEvents", "Tag": "Player", "Once": true,
//      "OnEnter": [{"target": "", "component": "GameManagerRelay", "method": "OnLevelLose"}]}

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class GameManagerRelay final : public Component
{
    TETHER_COMPONENT(GameManagerRelay)

public:
    static void Describe(Fields<GameManagerRelay>& fields);

    void OnLevelLose();  // GameManager.OnLevelLose, while in Gameplay or Yardstick
    void RestartLevel(); // GameManager.RestartLevel
    void GoToMenu();     // GameManager.GoToMenu
};
} // namespace tether
