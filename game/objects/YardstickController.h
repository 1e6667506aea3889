#pragma once
// The level's end phase: when the game enters Yardstick it opens the run-out (shows YardstickParent,
// hides PreYardstickWall), cuts the tie between the balls, then watches the last throw. Once the thrown
// ball no longer rises faster than kWinRiseSpeed it is frozen where it is and the level is won. Outside
// the phase its update rests (Component::SetResting); the announcement that opens the phase wakes it.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/core/GameState.h"

namespace tether
{
class GameManager;

class YardstickController final : public Component
{
    TETHER_COMPONENT(YardstickController)

public:
    // World units per second: a thrown ball rising faster than this is still on its way.
    static constexpr float kWinRiseSpeed = 5.0f;

    Ref<GameObject> YardstickParent;  // the run-out's objects; inactive until the phase starts
    Ref<GameObject> PreYardstickWall; // closes the way to the run-out until the phase starts

    static void Describe(Fields<YardstickController>& fields);

    // Opens the phase: shows the run-out, removes the closing wall and breaks the balls' spring joint.
    void OnYardstickStart();

    bool IsForceUsed() const { return _isForceUsed; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);
    void KeepPhase(const GameManager& game);

    bool _isForceUsed = false; // the last throw has been made
    bool _phaseKnown = false;  // _inYardstick holds the game's state as last heard of
    bool _inYardstick = false;
};
} // namespace tether
