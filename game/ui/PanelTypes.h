#pragma once
// The identifiers and kinds of the game's panels. PanelNameID is not GameState: the two number their
// members differently (Menu is 0 here, 6 among the states) and spell the outcomes differently
// (GameoverWin here, GameOverWin there); a panel is never found by a state's number.

#include "engine/core/Reflection.h"

#include <cstdint>

namespace tether
{
// clang-format off
TETHER_ENUM(PanelNameID, std::int32_t,
            Menu = 0,
            Settings = 1,
            Gameplay = 2,
            GameoverWin = 3,
            GameoverLose = 4,
            Pause = 5)
// clang-format on

// Which pair of durations a panel fades with.
TETHER_ENUM(PanelType, std::int32_t, Screen = 0, Popup = 1)

// How a panel hides: a fade-out, or at once. Showing is always a fade-in.
TETHER_ENUM(GUIPanelAnimType, std::int32_t, Fade = 0, Pop = 1)
} // namespace tether
