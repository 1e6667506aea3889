#pragma once
// How Rigidbody::AddForce (and the rope's force) reads its vector. Force and Acceleration act over the
// next physics step; Impulse and VelocityChange change the velocity at once.

#include "engine/core/Reflection.h"

#include <cstdint>

namespace tether
{
TETHER_ENUM(ForceMode, std::int32_t,
            Force,         // newtons, spread over the next step: dv = F / m * dt
            Acceleration,  // metres per second squared, mass ignored: dv = a * dt
            Impulse,       // newton seconds, now: dv = J / m
            VelocityChange // metres per second, now, mass ignored: dv = v
)
} // namespace tether
