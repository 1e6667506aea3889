#pragma once
// A spilled coin (the component of the coin template): created at a shattered block, it takes a random
// size, pops toward the viewer, waits, flies to the in-game coin counter while shrinking to nothing and
// then adds one coin. Creation to count takes 1.05 s of scaled time; a coin destroyed before that (with
// its level) is never counted.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace tether
{
class CoinController final : public Component
{
    TETHER_COMPONENT(CoinController)

public:
    static constexpr float kMinScale = 0.7f;
    static constexpr float kMaxScale = 1.0f;
    static constexpr float kPopDuration = 0.3f; // seconds, ease out-circular
    static constexpr float kPopWait = 0.5f;     // seconds after the pop starts
    static constexpr float kFlyDuration = 0.5f; // seconds to the counter, shrinking at the same time
    static constexpr float kFlyWait = 0.55f;    // seconds after the flight starts, then counted
    static constexpr float kCountedAfter = kPopWait + kFlyWait;

    static void Describe(Fields<CoinController>& fields);

private:
    void Awake() override;
    Routine CollectAnimation();
};
} // namespace tether
