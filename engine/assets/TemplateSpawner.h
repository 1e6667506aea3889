#pragma once
// Puts a copy of a template under this object when it is created, so a scene can hold a whole authored
// tree (the user interface, say) that lives in its own template file. Event hooks and references inside
// a template must point into that template, so the copy is a self-contained unit.
//
//     {"name": "UI", "components": [{"type": "TemplateSpawner", "Template": "UI"}]}

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace tether
{
class TemplateSpawner final : public Component
{
    TETHER_COMPONENT(TemplateSpawner)

public:
    TemplateRef Template; // copied under this object in Awake, keeping the template root's local pose

    static void Describe(Fields<TemplateSpawner>& fields);

    // The copy made in Awake; absent before, or once it has been destroyed.
    GameObject* Spawned() const { return _spawned.Get(); }

private:
    void Awake() override;

    Ref<GameObject> _spawned;
};
} // namespace tether
