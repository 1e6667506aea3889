#pragma once
// An authoring action: copies box and capsule colliders, rigid bodies and hinge joints from the objects
// of one hierarchy to the same-named objects of another. Every copy adds a new component; inactive
// objects on either side take no part. Run through tether-author or a scene binding.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

namespace tether
{
class Rigidbody;

class CopyComponentsByGOName final : public Component
{
    TETHER_COMPONENT(CopyComponentsByGOName)

public:
    Ref<Transform> fromGO;                 // root of the source hierarchy
    Ref<Transform> toGO;                   // root of the target hierarchy
    std::vector<Ref<Transform>> allFromTr; // filled by CopyComponents: the source, depth first, root first
    std::vector<Ref<Transform>> allToTr;   // the same for the target
    bool copyBoxColl = false;
    bool copyCapsuleColl = false;
    bool copyRigidbody = false;
    bool copyHingeJoint = false;

    static void Describe(Fields<CopyComponentsByGOName>& fields);

    void CopyComponents();

private:
    // Every target of that exact name gets f(target object).
    template <class F> void ForEachTarget(const std::string& name, F&& f);
    Rigidbody* FindByName(const std::string& name);
};

// `root` and its active descendants, depth first with the root first (nothing when root is inactive).
// For template trees (inert), an object's own active flag decides.
std::vector<Ref<Transform>> ActiveHierarchy(Transform& root);
} // namespace tether
