#pragma once
// The states of one run of the game. GameManager owns the current one and announces every change on the
// messenger (see Message.h); the values are stable 32-bit numbers.

#include "engine/core/Reflection.h"

#include <cstdint>

namespace tether
{
TETHER_ENUM(GameState, std::int32_t,
            SplashScreen = 0, // from the controller's construction to its first frame
            Settings = 1,     // never set by the game; the screen flow would open the settings panel
            PreGameplay = 2,  // the level is in place, play starts at the next end of frame
            Gameplay = 3,
            PostGameplay = 4,
            Pause = 5, // never set by the game; the screen flow would open the pause panel
            Menu = 6,
            GameOverWin = 7,
            GameOverLose = 8,
            Yardstick = 9) // a ball stuck on the finish area: the last throw
} // namespace tether
