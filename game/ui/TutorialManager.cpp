/*
 * Walks the first level's tutorial through its stages. The state listener, bound while the
 * component is enabled, resets _stage to 0 and sends the hand on its way; Update then polls the
 * rig and advances _stage, switching hints and time scale as it goes. _stage is the only link
 * between the two.
 */
#include "game/ui/TutorialManager.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/TimeManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/Message.h"
#include "game/player/InputManager.h"
#include "game/ui/TutorialHandController.h"

#include <glm/geometric.hpp>

namespace tether
{
namespace
{
// A reference that yields no object is skipped, so a hint may be left unbound.
void SetShown(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* found = object.Get())
        found->SetActive(shown);
}
} // namespace

void TutorialManager::Describe(Fields<TutorialManager>& fields)
{
    fields.Add("L0P0", &TutorialManager::L0P0);
    fields.Add("L0P1", &TutorialManager::L0P1);
    fields.Add("L0P2", &TutorialManager::L0P2);
}

void TutorialManager::OnEnable()
{
    GetWorld().GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, this,
                                                        &TutorialManager::OnGameStateChange);
}

void TutorialManager::OnDisable()
{
    GetWorld().GetMessenger().Remove<GameState, GameState>(Message::PostGameStateChange, this,
                                                           &TutorialManager::OnGameStateChange);
}

void TutorialManager::OnGameStateChange(GameState gameState, GameState /*previousGameState*/)
{
    World& world = GetWorld();
    if (gameState != GameState::Gameplay || GameManager::Instance(world).Progress.Level != 0)
        return;
    // Set before the rig is checked, so the hint and the stages do not depend on whether the hand
    // can be aimed.
    _stage = 0;
    SetShown(L0P0, true);
    const InputManager* rig = InputManager::instance(GetWorld()).Get();
    const Rigidbody* left = rig ? rig->RigidbodyLeft.Get() : nullptr;
    const Rigidbody* right = rig ? rig->RigidbodyRight.Get() : nullptr;
    if (!left || !right)
        return; // no rig to point at
    const float drag = GameplayConfiguration::Instance(GetWorld())->RigidbodiesMaxDistance;
    const glm::vec3 start = right->GetTransform().Position();
    // The drag ends straight below the left ball. With that ball at (-1, 2, 0) and a maximum
    // distance of 3, the end is (-1, -1, 0).
    const glm::vec3 end = left->GetTransform().Position() + glm::vec3(0.0f, -1.0f, 0.0f) * drag;
    TutorialHandController::Instance(world).PressMoveAndReleaseAnim(start, end);
}

void TutorialManager::Update()
{
    if (_stage < 0 || _stage > 2)
        return; // no tutorial, or it is over: nothing to watch
    const InputManager* rig = InputManager::instance(GetWorld()).Get();
    if (!rig)
        return;
    World& world = GetWorld();
    switch (_stage)
    {
        case 0:
            if (!rig->IsIdle())
            {
                SetShown(L0P0, false);
                // The hand's loop has no end of its own and would go on repeating through the next
                // stages.
                TutorialHandController::Instance(world).StopAnimation();
                _stage = 1;
            }
            break;
        case 1:
            // With no ball selected the stage keeps waiting. The length of the velocity is
            // compared, so the direction of flight does not matter: (3, 3, 0) is about 4.24 and
            // passes, (3, 4, 0) is exactly 5 and does not.
            if (const Rigidbody* selected = rig->SelectedRigidbody();
                selected && glm::length(selected->Velocity()) < kSlowBallSpeed)
            {
                TimeManager::Instance(world).SetTimeScale(kTutorialTimeScale, 0.0f);
                SetShown(L0P1, true);
                _stage = 2;
            }
            break;
        case 2:
            if (rig->IsIdle())
            {
                SetShown(L0P1, false);
                // Undoes the slowdown made on entering stage 2; the two calls form a pair.
                TimeManager::Instance(world).SetTimeScale(1.0f, 0.0f);
                // 3 is outside the range Update watches, so nothing more happens until
                // OnGameStateChange sets 0 again.
                _stage = 3;
            }
            break;
        default:
            break;
    }
}
} // namespace tether
