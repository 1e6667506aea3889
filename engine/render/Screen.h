#pragma once
// The size of the screen the game draws to, in pixels. Headless runs keep the default portrait size;
// the window sets the real size of its (letterboxed) game viewport.

#include "engine/core/WorldSystem.h"

namespace tether
{
class World;

class Screen final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Screen;
    explicit Screen(World&) {}

    int Width = 540;
    int Height = 960;
    float Dpi = 160.0f;
};
} // namespace tether
