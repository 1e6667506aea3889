#pragma once
// The autoplay bot's last throw of a level, in the yardstick phase: the joint is gone, and the win comes
// once the thrown ball slows down below the win threshold. The bot throws straight up past the anchor,
// with the longest pull whose rise is already below that threshold.

#include "app/bot/ThrowPlanner.h"

namespace tether
{
class InputManager;
class Rigidbody;
} // namespace tether

namespace tether::bot
{
// The yardstick throw for the rig as it rests now; an empty plan when no ball can make it. With `held`,
// only that ball, already in the finger, is considered.
ThrowPlan PlanYardstickThrow(ThrowPlanner& planner, InputManager& rig, Rigidbody* held);
} // namespace tether::bot
