#pragma once
// The states of one run of the game. GameManager owns the current one and announces every change on the
// messenger (see Message.h); the values are stable 32-bit numbers.
//
//   SplashScreen  from the controller's construction to its first frame
//   Settings      never set by the game; the screen flow would open the settings panel
//   PreGameplay   the level is in place; play starts at the next end of frame
//   Gameplay
//   PostGameplay
//   Pause         never set by the game; the screen flow would open the pause panel
//   Menu          the first frame, and every return to the menu
//   GameOverWin
//   GameOverLose
//   Yardstick     a ball stuck on the finish area: the last throw

#include "engine/core/Reflection.h"

#include <cstdint>

namespace tether
{
// clang-format off
TETHER_ENUM(GameState, std::int32_t,
            SplashScreen = 0,
            Settings = 1,
            PreGameplay = 2,
            Gameplay = 3,
            PostGameplay = 4,
            Pause = 5,
            Menu = 6,
            GameOverWin = 7,
            GameOverLose = 8,
            Yardstick = 9)
// clang-format on
} // namespace tether
