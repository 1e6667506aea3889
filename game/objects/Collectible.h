#pragma once
// A simple pick-up with a kind; OnCollect (for scene bindings) hides its model, switches its colliders
// off, shows its pick-up effect and removes it half a second later.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class Collider;

// The kinds of pick-up (Collectible::CollectibleType).
TETHER_ENUM(CollectibleType, int, Gem = 0, PowerUp = 1)

class Collectible final : public Component
{
    TETHER_COMPONENT(Collectible)

public:
    using CollectibleType = tether::CollectibleType;

    static constexpr float kDestroyDelay = 0.5f; // seconds of scaled time after collecting

    CollectibleType Type = CollectibleType::Gem; // no operation reads it
    Ref<GameObject> Visual;                      // the pick-up's model
    Ref<tether::Collider> Collider;              // its own collider
    Ref<GameObject> PickupParticle;              // shown when collected
    Ref<tether::Collider> AiTrigger;             // a second trigger, switched off when collected

    static void Describe(Fields<Collectible>& fields);

    void OnCollect();
};
} // namespace tether
