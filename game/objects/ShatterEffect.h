#pragma once
// The look of a block shattering: shows Burst (a particle burst, say) on the first frame after the
// DestroyableObstacle on the same object has shattered. Only for the eye: the block's rules live in
// DestroyableObstacle.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class ShatterEffect final : public Component
{
    TETHER_COMPONENT(ShatterEffect)

public:
    Ref<GameObject> Burst; // inactive until the block shatters

    static void Describe(Fields<ShatterEffect>& fields);

private:
    void Update() override;

    bool _shown = false;
};
} // namespace tether
