#include "game/objects/DestroyableObstacleHelper.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/core/NameTables.h"
#include "game/objects/DestroyableObstacle.h"
#include "game/player/InputManager.h"

#include <glm/geometric.hpp>

namespace tether
{
void DestroyableObstacleHelper::Describe(Fields<DestroyableObstacleHelper>& /*fields*/) {}

void DestroyableObstacleHelper::Awake()
{
    _crushBlockMask = LayerMask::GetMask(GetWorld(), game::Layers::CRUSH_BLOCK);
    DestroyableObstacle::WakeOnBlock(*this);
}

void DestroyableObstacleHelper::FixedUpdate()
{
    World& world = GetWorld();
    // A hit shatters only a block on the hit collider's own object: with no block awake (most levels have
    // none) there is none to shatter, and nothing to sweep for: the step rests until a block wakes.
    if (DestroyableObstacle::AwakeCount(world) == 0)
    {
        SetResting(Pass::FixedUpdate, true);
        return;
    }
    // Then the rig: without one there is nothing to sweep, and no game controller is made on demand.
    InputManager* rig = InputManager::instance(world).Get();
    if (!rig)
        return;
    const GameState state = GameManager::Instance(world).GetGameState();
    if (state != GameState::Gameplay && state != GameState::Yardstick)
        return;
    // Each ball is read again: shattering the first ball's block may have changed the scene.
    if (Rigidbody* ball = rig->RigidbodyLeft.Get())
        LookAhead(*ball);
    if (Rigidbody* ball = rig->RigidbodyRight.Get())
        LookAhead(*ball);
}

void DestroyableObstacleHelper::LookAhead(Rigidbody& ball)
{
    if (ball.IsKinematic)
        return;
    const glm::vec3 velocity = ball.Velocity();
    const float speed = glm::length(velocity);
    if (!(speed > _velocityThreshold))
        return;
    World& world = GetWorld();
    const float distance = kStepsAhead * speed * world.GetTime().FixedDeltaTime;
    const std::optional<RaycastHit> hit = world.GetSystem<PhysicsWorld>().SphereCast(
        ball.Position(), _ballRadius, velocity / speed, distance, _crushBlockMask);
    if (!hit)
        return;
    if (Collider* collider = hit->Collider.Get())
        if (DestroyableObstacle* block = collider->GetGameObject().GetComponent<DestroyableObstacle>())
            block->DestroyBlock(hit->Point);
}
} // namespace tether
