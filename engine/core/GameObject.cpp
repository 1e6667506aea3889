/*
 * Passes activation and attachment to the World and answers hierarchy questions through the
 * object's Transform, which holds the parent and child links.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace tether
{
// Defined here because the header only forward-declares Component, and destroying the owned
// components needs the full type.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active)
{
    GetWorld().SetObjectActive(*this, active);
}

Component& GameObject::Attach(std::unique_ptr<Component> component)
{
    return GetWorld().AttachComponent(*this, std::move(component));
}

Component& GameObject::AddComponent(const TypeInfo& type)
{
    TETHER_ASSERT(type.create,
                  "this component type cannot be created from data (abstract or no default constructor)");
    return Attach(type.create());
}

int GameObject::ChildCount() const
{
    return _transform->ChildCount();
}
GameObject& GameObject::Child(int index) const
{
    return _transform->GetChild(index)->GetGameObject();
}
GameObject* GameObject::ParentObject() const
{
    Transform* parent = _transform->Parent();
    // A root gives nullptr, which ends the upward walk in GetComponentInParent.
    return parent ? &parent->GetGameObject() : nullptr;
}
} // namespace tether
