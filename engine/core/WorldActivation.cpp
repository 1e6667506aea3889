// World: activation. Setting an object active or inactive, enabling and disabling components, and making
// an inert tree live, with Awake, OnEnable and OnDisable in tree order.

#include "engine/core/Assert.h"
#include "engine/core/World.h"

namespace tether
{
// A change of active state first settles the flags of the whole subtree, so that Awake and OnEnable see
// every object below as active (GetComponentInChildren works in Awake) and OnDisable sees them inactive.
// Then the entry points run in tree order. Each call re-checks the state it acts on, because an entry
// point may itself (de)activate, enable or destroy anything.

void World::SetObjectActive(GameObject& object, bool active)
{
    if (object._activeSelf == active)
        return;
    object._activeSelf = active;
    if (object._inert || object._destroying)
        return;
    Transform* parent = object.GetTransform().Parent();
    RefreshActive(object, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void World::OnParentChanged(GameObject& object)
{
    if (object._inert || object._destroying)
        return;
    Transform* parent = object.GetTransform().Parent();
    RefreshActive(object, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void World::CollectActiveChanges(GameObject& object, bool parentActive, std::vector<GameObject*>& changed)
{
    if (object._destroying)
        return;
    const bool active = parentActive && object._activeSelf && !object._inert;
    if (active == object._activeInHierarchy)
        return; // then nothing below changes either
    object._activeInHierarchy = active;
    changed.push_back(&object);
    for (Transform* child : object.GetTransform().Children())
        CollectActiveChanges(child->GetGameObject(), active, changed);
}

void World::RefreshActive(GameObject& root, bool parentActive)
{
    std::vector<GameObject*> changed;
    CollectActiveChanges(root, parentActive, changed);
    for (GameObject* object : changed)
    {
        if (object->_destroying)
            continue;
        // Index loops: entry points may add components to this object.
        for (std::size_t i = 0; i < object->_components.size(); ++i)
        {
            Component& component = *object->_components[i];
            if (&component == object->_transform || component._destroying)
                continue;
            if (object->_activeInHierarchy)
            {
                if (!component._awakened)
                {
                    component._awakened = true;
                    component.Awake();
                }
                if (component._enabled && object->_activeInHierarchy && !component._onEnableCalled &&
                    !component._destroying && !object->_destroying)
                    EnableComponent(component);
            }
            else if (component._onEnableCalled)
            {
                DisableComponent(component);
            }
            if (object->_destroying)
                break;
        }
        if (!object->_activeInHierarchy)
            EndOwnedWork(*object);
    }
}

void World::SetComponentEnabled(Component& component, bool enabled)
{
    if (component._enabled == enabled)
        return;
    component._enabled = enabled;
    if (component._destroying || !component._gameObject->ActiveInHierarchy() ||
        component._gameObject->_destroying)
        return;
    if (enabled && !component._onEnableCalled)
        EnableComponent(component); // a component of an active object has always been awoken
    else if (!enabled && component._onEnableCalled)
        DisableComponent(component);
}

void World::EnableComponent(Component& component)
{
    component._onEnableCalled = true;
    RefreshRunnable(component);
    if (!component._started && !component._startQueued)
    {
        component._startQueued = true;
        _startQueue.push_back(&component);
    }
    component.OnEnable();
}

void World::DisableComponent(Component& component)
{
    component._onEnableCalled = false;
    RefreshRunnable(component);
    component.OnDisable();
}

void World::EndOwnedWork(GameObject& object)
{
    for (auto& component : object._components)
    {
        StopAllRoutines(*component);
        CancelInvoke(*component, "");
    }
}

void World::Activate(GameObject& root)
{
    std::vector<GameObject*> stack{&root};
    while (!stack.empty())
    {
        GameObject* object = stack.back();
        stack.pop_back();
        object->_inert = false;
        object->_activeInHierarchy = false;
        for (Transform* child : object->GetTransform().Children())
            stack.push_back(&child->GetGameObject());
    }
    Transform* parent = root.GetTransform().Parent();
    RefreshActive(root, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}
} // namespace tether
