#include "game/tools/ComponentDestroyerScript.h"

#include "engine/core/World.h"
#include "game/tools/CopyComponentsByGOName.h"

namespace tether
{
void ComponentDestroyerScript::Describe(Fields<ComponentDestroyerScript>& fields)
{
    fields.Add("myObject", &ComponentDestroyerScript::myObject);
    fields.Method("DestroyColliders", &ComponentDestroyerScript::DestroyColliders);
}

void ComponentDestroyerScript::DestroyColliders()
{
    childColliders.clear();
    Transform* root = myObject.Get();
    if (!root)
        return;
    for (const Ref<Transform>& transform : ActiveHierarchy(*root))
        for (Collider* collider : transform->GetGameObject().GetComponents<Collider>())
            childColliders.emplace_back(collider);
    for (const Ref<Collider>& collider : childColliders)
        if (Collider* c = collider.Get())
            GetWorld().DestroyImmediate(*c);
}
} // namespace tether
