#include "game/objects/YardstickController.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"

namespace tether
{
void YardstickController::Describe(Fields<YardstickController>& fields)
{
    fields.Add("YardstickParent", &YardstickController::YardstickParent);
    fields.Add("PreYardstickWall", &YardstickController::PreYardstickWall);
    fields.Method("OnYardstickStart", &YardstickController::OnYardstickStart);
}

void YardstickController::OnEnable()
{
    _phaseKnown = false; // the state may have changed unheard while this was off
    SetResting(Pass::Update, false);
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &YardstickController::OnGameStateChange);
}

void YardstickController::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &YardstickController::OnGameStateChange);
}

void YardstickController::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    if (gameState == GameState::Yardstick)
        OnYardstickStart();
    // The state as it is now: a listener may have changed it again before this one heard of the first change.
    KeepPhase(GameManager::Instance(GetWorld()));
}

void YardstickController::KeepPhase(const GameManager& game)
{
    _inYardstick = game.GetGameState() == GameState::Yardstick;
    _phaseKnown = true;
    // Outside the phase the update has nothing to do: it rests until an announcement opens the phase.
    SetResting(Pass::Update, !_inYardstick);
}

void YardstickController::OnYardstickStart()
{
    _isForceUsed = false;
    if (GameObject* yardstick = YardstickParent.Get())
        yardstick->SetActive(true);
    if (GameObject* wall = PreYardstickWall.Get())
        wall->SetActive(false);
    if (InputManager* rig = InputManager::instance(GetWorld()).Get())
        rig->BreakJoint();
}

void YardstickController::Update()
{
    // The game controller announces every change of its state: it is asked once, then the changes keep
    // the answer.
    if (!_phaseKnown)
        KeepPhase(GameManager::Instance(GetWorld()));
    if (!_inYardstick)
        return;
    GameManager& game = GameManager::Instance(GetWorld());
    InputManager* rig = InputManager::instance(GetWorld()).Get();
    if (!rig)
        return;
    if (!_isForceUsed)
    {
        // The frame that sees the throw only records it; the speed test starts on the next one.
        if (!rig->IsIdle())
            _isForceUsed = true;
        return;
    }
    Rigidbody* ball = rig->SelectedRigidbody();
    if (ball && ball->Velocity().y <= kWinRiseSpeed)
    {
        ball->SetKinematic(true); // it stays where it is
        game.OnLevelWin();
    }
}
} // namespace tether
