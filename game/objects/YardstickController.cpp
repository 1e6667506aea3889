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
    GameManager& game = GameManager::Instance(GetWorld());
    if (game.GetGameState() != GameState::Yardstick)
        return;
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
