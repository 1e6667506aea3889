/*
 * Runs a coin's whole life as one routine started in Awake. The tweens run on their own while the
 * routine waits on timers, so the waits set the order of the steps.
 */
#include "game/objects/CoinController.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameManager.h"
#include "game/ui/GUIGameplayPanel.h"

namespace tether
{
void CoinController::Describe(Fields<CoinController>& /*fields*/) {}

void CoinController::Awake()
{
    const float scale = GetWorld().GetRandom().Range(kMinScale, kMaxScale);
    GetTransform().SetLocalScale(glm::vec3(scale));
    StartRoutine(CollectAnimation());
}

Routine CoinController::CollectAnimation()
{
    World& world = GetWorld();
    Random& random = world.GetRandom();
    Tweens& tweens = world.GetSystem<Tweens>();
    // -z is toward the viewer.
    const float a = random.Range(-1.0f, 1.0f);
    const float b = random.Range(-1.0f, 1.0f);
    const float c = random.Range(-2.0f, -1.0f);
    tweens.Move(GetTransform(), GetTransform().Position() + glm::vec3(a, b, c), kPopDuration)
        .SetEase(Ease::OutCirc);
    // Longer than the 0.3 s pop, so the first move has ended before the flight starts a second one
    // on the same Transform.
    co_await Seconds(kPopWait);

    // Read once, as the flight starts: the coin does not follow a counter that moves later.
    const glm::vec3 counter = GUIGameplayPanel::Instance(world).GetCoinPanelPos();
    tweens.Move(GetTransform(), counter, kFlyDuration);
    tweens.Scale(GetTransform(), 0.0f, kFlyDuration);
    co_await Seconds(kFlyWait);

    GameManager::Instance(world).AddCoins(1);
    world.Destroy(GetGameObject());
}
} // namespace tether
