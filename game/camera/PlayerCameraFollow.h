#pragma once
// Marks the object the gameplay camera follows in a player rig. No fields and no behaviour of its own.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class PlayerCameraFollow final : public Component
{
    TETHER_COMPONENT(PlayerCameraFollow)
};
} // namespace tether
