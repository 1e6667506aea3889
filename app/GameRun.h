#pragma once
// One run of the game from parsed options: types registered, assets found, the World seeded, storage and
// input set up, the main scene loaded, then the headless or windowed loop. Returns the exit status.

#include "app/RunOptions.h"

namespace tether
{
int RunGame(const RunOptions& options);
} // namespace tether
