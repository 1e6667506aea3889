#pragma once
// Fires scene-bound calls each time its object becomes active (or the component enabled), so content can
// hang feedback on something that other code switches on: a finish effect shown, a panel opened.
//
//     {"type": "EnableEvents", "OnEnabled": [{"target": "", "component": "EffectsRelay",
//                                             "method": "BigCameraShake"}]}

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class EnableEvents final : public Component
{
    TETHER_COMPONENT(EnableEvents)

public:
    EventHook OnEnabled;

    static void Describe(Fields<EnableEvents>& fields);

private:
    void OnEnable() override;
};
} // namespace tether
