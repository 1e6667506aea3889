#pragma once
// The level now in the scene: the root component of every level template. For now it only marks the
// level's root, which GameManager holds as currentLevel and destroys with everything under it.

#include "game/core/SingletonBehaviour.h"

namespace tether
{
class LevelManager final : public SingletonBehaviour<LevelManager>
{
    TETHER_COMPONENT(LevelManager)
};
} // namespace tether
