/*
 * Reacts to a collect event by switching parts of the pick-up on and off at once and removing the
 * object later. A reference left unset is skipped, so a pick-up may lack any of these parts.
 */
#include "game/objects/Collectible.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace tether
{
void Collectible::Describe(Fields<Collectible>& fields)
{
    fields.Add("Type", &Collectible::Type);
    fields.Add("Visual", &Collectible::Visual);
    fields.Add("Collider", &Collectible::Collider);
    fields.Add("PickupParticle", &Collectible::PickupParticle);
    fields.Add("AiTrigger", &Collectible::AiTrigger);
    fields.Method("OnCollect", &Collectible::OnCollect);
}

void Collectible::OnCollect()
{
    if (GameObject* visual = Visual.Get())
        visual->SetActive(false);
    if (tether::Collider* collider = Collider.Get())
        collider->SetEnabled(false);
    if (GameObject* particle = PickupParticle.Get())
        particle->SetActive(true);
    // The object outlives the pick-up by 0.5 s, which gives the effect time to show.
    GetWorld().Destroy(GetGameObject(), kDestroyDelay);
    if (tether::Collider* trigger = AiTrigger.Get())
        trigger->SetEnabled(false);
}
} // namespace tether
