/*
 * Polls the block on its own object every Update and activates Burst once that block reports
 * itself destroyed.
 */
#include "game/objects/ShatterEffect.h"

#include "game/objects/DestroyableObstacle.h"

namespace tether
{
void ShatterEffect::Describe(Fields<ShatterEffect>& fields)
{
    fields.Add("Burst", &ShatterEffect::Burst);
}

void ShatterEffect::Update()
{
    if (_shown)
        return;
    const DestroyableObstacle* block = GetComponent<DestroyableObstacle>();
    if (!block || !block->IsDestroyed())
        return;
    // Set before Burst is looked up, so polling ends even without one.
    _shown = true;
    if (GameObject* burst = Burst.Get())
        burst->SetActive(true);
}
} // namespace tether
