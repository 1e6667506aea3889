#pragma once
// Calls scene-bound operations when a collider with a given tag enters this trigger. Lets authors wire a
// kill zone or a checkpoint without new code.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>

namespace tether
{
class TriggerEvents final : public Component
{
    TETHER_COMPONENT(TriggerEvents)

public:
    std::string Tag = "Player"; // only colliders with this tag fire OnEnter
    EventHook OnEnter;          // bound in the scene: {target path, component, method}
    bool Once = false;          // stop listening after the first hit

    static void Describe(Fields<TriggerEvents>& fields);

private:
    void OnTriggerEnter(Collider& other) override;
    bool _fired = false;
};
} // namespace tether
