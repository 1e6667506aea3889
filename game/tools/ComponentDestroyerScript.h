#pragma once
// An authoring action: removes every collider on an object and its active descendants.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace tether
{
class ComponentDestroyerScript final : public Component
{
    TETHER_COMPONENT(ComponentDestroyerScript)

public:
    Ref<Transform> myObject;                   // the root whose colliders go
    std::vector<Ref<Collider>> childColliders; // those found by the last DestroyColliders

    static void Describe(Fields<ComponentDestroyerScript>& fields);

    void DestroyColliders();
};
} // namespace tether
