#include "game/tools/CopyComponentsByGOName.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace tether
{
namespace
{
bool IsActive(const GameObject& object)
{
    return object.IsInert() ? object.ActiveSelf() : object.ActiveInHierarchy();
}

void Collect(Transform& transform, std::vector<Ref<Transform>>& out)
{
    if (!IsActive(transform.GetGameObject()))
        return;
    out.emplace_back(&transform);
    for (Transform* child : transform.Children())
        Collect(*child, out);
}
} // namespace

std::vector<Ref<Transform>> ActiveHierarchy(Transform& root)
{
    std::vector<Ref<Transform>> out;
    Collect(root, out);
    return out;
}

void CopyComponentsByGOName::Describe(Fields<CopyComponentsByGOName>& fields)
{
    fields.Add("fromGO", &CopyComponentsByGOName::fromGO);
    fields.Add("toGO", &CopyComponentsByGOName::toGO);
    fields.Add("copyBoxColl", &CopyComponentsByGOName::copyBoxColl);
    fields.Add("copyCapsuleColl", &CopyComponentsByGOName::copyCapsuleColl);
    fields.Add("copyRigidbody", &CopyComponentsByGOName::copyRigidbody);
    fields.Add("copyHingeJoint", &CopyComponentsByGOName::copyHingeJoint);
    fields.Method("CopyComponents", &CopyComponentsByGOName::CopyComponents);
}

template <class F> void CopyComponentsByGOName::ForEachTarget(const std::string& name, F&& f)
{
    for (const Ref<Transform>& target : allToTr)
        if (Transform* transform = target.Get(); transform && transform->GetGameObject().GetName() == name)
            f(transform->GetGameObject());
}

Rigidbody* CopyComponentsByGOName::FindByName(const std::string& name)
{
    for (const Ref<Transform>& target : allToTr)
        if (Transform* transform = target.Get(); transform && transform->GetGameObject().GetName() == name)
            return transform->GetGameObject().GetComponent<Rigidbody>();
    GetWorld().GetLog().Error("FindByName: Rigidbody {} not found", name);
    return nullptr;
}

void CopyComponentsByGOName::CopyComponents()
{
    allFromTr.clear();
    allToTr.clear();
    if (Transform* from = fromGO.Get())
        allFromTr = ActiveHierarchy(*from);
    if (Transform* to = toGO.Get())
        allToTr = ActiveHierarchy(*to);

    for (const Ref<Transform>& sourceRef : allFromTr)
    {
        const Transform* sourceTransform = sourceRef.Get();
        if (!sourceTransform)
            continue;
        const GameObject& source = sourceTransform->GetGameObject();
        const std::string& name = source.GetName();
        if (const BoxCollider* box = source.GetComponent<BoxCollider>(); copyBoxColl && box)
            ForEachTarget(name,
                          [&](GameObject& target)
                          {
                              BoxCollider& copy = target.AddComponent<BoxCollider>();
                              copy.Size = box->Size;
                              copy.Center = box->Center;
                          });
        if (const CapsuleCollider* capsule = source.GetComponent<CapsuleCollider>();
            copyCapsuleColl && capsule)
            ForEachTarget(name,
                          [&](GameObject& target)
                          {
                              CapsuleCollider& copy = target.AddComponent<CapsuleCollider>();
                              copy.Radius = capsule->Radius;
                              copy.Center = capsule->Center;
                              copy.Height = capsule->Height;
                              copy.Direction = capsule->Direction;
                          });
        if (const Rigidbody* body = source.GetComponent<Rigidbody>(); copyRigidbody && body)
            ForEachTarget(name, [&](GameObject& target)
                          { target.AddComponent<Rigidbody>().IsKinematic = body->IsKinematic; });
        if (const HingeJoint* hinge = source.GetComponent<HingeJoint>(); copyHingeJoint && hinge)
            ForEachTarget(name,
                          [&](GameObject& target)
                          {
                              // Looked up per target, as each copy is made; a missing name logs each time.
                              const Rigidbody* connected = hinge->ConnectedBody.Get();
                              Rigidbody* found =
                                  connected ? FindByName(connected->GetGameObject().GetName()) : nullptr;
                              HingeJoint& copy = target.AddComponent<HingeJoint>();
                              copy.ConnectedBody = found;
                              copy.AutoConfigureConnectedAnchor = true;
                              copy.Axis = hinge->Axis;
                              copy.UseLimits = hinge->UseLimits;
                              copy.Limits = hinge->Limits;
                          });
    }
    GetWorld().GetLog().Info("Copy done!");
}
} // namespace tether
