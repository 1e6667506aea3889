#pragma once
// The tutorial of the first level (index 0). Entering Gameplay on it starts stage 0: the first hint and
// the hand pressing on the right ball and dragging below the left one. Then, one transition per frame:
//
//   stage 0 -> 1  a ball has been launched (the rig is not idle): hint and hand go away
//   stage 1 -> 2  the selected ball is slower than 5 units per second: time nearly stops (0.05) and
//                 the second hint shows
//   stage 2 -> 3  the rig is idle again (the ball stuck): the hint goes and normal speed returns
//
// Stage 3 is final for the run; -1 means no tutorial has started. Restarting the first level starts
// again from stage 0. Nothing is saved: the tutorial runs whenever level index 0 is played.

#include "engine/core/Reflection.h"
#include "game/core/GameState.h"
#include "game/core/SingletonBehaviour.h"

namespace tether
{
class TutorialManager final : public SingletonBehaviour<TutorialManager>
{
    TETHER_COMPONENT(TutorialManager)

public:
    static constexpr float kSlowBallSpeed = 5.0f;      // units per second, stage 1 -> 2
    static constexpr float kTutorialTimeScale = 0.05f; // stage 2's near-freeze

    Ref<GameObject> L0P0; // the first hint, shown until the first launch
    Ref<GameObject> L0P1; // the second hint, shown during the slow motion
    Ref<GameObject> L0P2; // no stage uses it

    static void Describe(Fields<TutorialManager>& fields);

    int Stage() const { return _stage; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGameStateChange(GameState gameState, GameState previousGameState);

    int _stage = -1;
};
} // namespace tether
