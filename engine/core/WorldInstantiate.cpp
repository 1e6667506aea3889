// World: copies. Instantiate clones an object tree through the described fields and remaps references that
// point into the source tree to the copy.

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace tether
{
GameObject& World::CloneTree(const GameObject& source, CloneMap& clones)
{
    GameObject& copy = NewObject(source._name, nullptr, true);
    copy._tag = source._tag;
    copy._layer = source._layer;
    copy._activeSelf = source._activeSelf;
    Transform& from = source.GetTransform();
    Transform& to = copy.GetTransform();
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
    to.InvalidateWorld();
    clones[&source] = &copy;
    clones[&from] = &to;

    TypeRegistry& registry = TypeRegistry::Instance();
    for (const auto& owned : source._components)
    {
        const Component& component = *owned;
        if (&component == source._transform || component._destroying)
            continue;
        const TypeInfo& type = registry.Of(component);
        TETHER_ASSERT(type.create, "only default-constructible components can be copied");
        std::unique_ptr<Component> made = type.create();
        Component& clone = *made;
        clone._enabled = component._enabled;
        clone._restingPasses = component._restingPasses; // a copy rests from what its source rests from
        clone._gameObject = &copy;
        clone._order = ++_componentOrder;
        AllocateSlot(clone);
        copy._components.push_back(std::move(made));
        clone._listIndex = _components.size();
        _components.push_back(&clone);
        IndexByType(clone);
        void* fromSelf = type.self(const_cast<Component*>(&component));
        void* toSelf = type.self(&clone);
        for (const FieldInfo& field : type.fields)
            field.type->copy(field.access(fromSelf), field.access(toSelf));
        clones[&component] = &clone;
    }
    // A copy of the children list: the copy may be going under the source itself.
    const std::vector<Transform*> children = from.Children();
    for (Transform* child : children)
    {
        if (child->GetGameObject()._destroying)
            continue;
        GameObject& childCopy = CloneTree(child->GetGameObject(), clones);
        childCopy._transform->_parent = &to;
        childCopy._transform->InvalidateWorld();
        to._children.push_back(childCopy._transform);
    }
    return copy;
}

GameObject& World::Instantiate(const GameObject& source, Transform* parent)
{
    CloneMap clones;
    return InstantiateImpl(source, parent, nullptr, nullptr, clones);
}

GameObject& World::Instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent)
{
    CloneMap clones;
    return InstantiateImpl(source, parent, &position, &rotation, clones);
}

Component& World::InstantiateComponent(const Component& source, Transform* parent)
{
    CloneMap clones;
    InstantiateImpl(source.GetGameObject(), parent, nullptr, nullptr, clones);
    const Handle copy = clones.at(&source)->GetHandle();
    auto* component = static_cast<Component*>(Resolve(copy));
    TETHER_ASSERT(component != nullptr, "the copied component destroyed itself in Awake/OnEnable: "
                                        "instantiate its GameObject instead");
    return *component;
}

GameObject& World::InstantiateImpl(const GameObject& source, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation, CloneMap& clones)
{
    TETHER_ASSERT(!source._destroying,
                  "this object has been destroyed: instantiate a live object or a template");
    GameObject& copy = CloneTree(source, clones);

    // References that point into the source tree now point to the copy; everything else (outside
    // objects, stale handles, other Worlds) is left as it is.
    const std::function<void(Handle&)> remap = [&](Handle& handle)
    {
        Object* target = ResolveHandle(handle);
        if (!target)
            return;
        auto found = clones.find(target);
        if (found != clones.end())
            handle = found->second->GetHandle();
    };
    TypeRegistry& registry = TypeRegistry::Instance();
    for (const auto& [from, to] : clones)
    {
        auto* component = dynamic_cast<Component*>(to);
        if (!component || component == component->GetGameObject()._transform)
            continue;
        const TypeInfo& type = registry.Of(*component);
        void* self = type.self(component);
        for (const FieldInfo& field : type.fields)
            VisitHandles(*field.type, field.access(self), remap);
    }

    // Under a template (a loader building one), the copy stays inert with it.
    const bool staysInert = parent && parent->GetGameObject().IsInert();
    if (parent)
    {
        copy._transform->_parent = parent;
        copy._transform->InvalidateWorld();
        parent->_children.push_back(copy._transform);
    }
    // Place before activation, so that Awake and OnEnable see the final pose.
    if (position)
        copy.GetTransform().SetPosition(*position);
    if (rotation)
        copy.GetTransform().SetRotation(*rotation);
    if (!staysInert)
        Activate(copy);
    return copy;
}
} // namespace tether
