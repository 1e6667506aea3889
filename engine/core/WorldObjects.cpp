// World: the object table. Slots hand out generation-checked handles; objects and components are created,
// indexed by exact type, found by path, and marked to survive a scene change here.

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
// Objects and components live in slots, and a handle resolves only while its generation matches
// the slot's. Creation gives a new object its slot and Transform before linking it to a parent,
// and the activation code then settles its active flag. Components are entered in the object's own
// list, the World's list and the index by type before Awake can run. Lookups read those same
// lists, and unloading a scene queues its root objects for destruction.
Handle World::AllocateSlot(Object& object)
{
    std::uint32_t index;
    if (!_freeSlots.empty())
    {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].object = &object;
    object._handle = Handle{_id, index, _slots[index].generation};
    object._world = this;
    return object._handle;
}

// Raising the generation makes old handles stale: once slot 5 at generation 1 is freed, its next
// object gets generation 2, so a handle holding 1 no longer matches.
void World::FreeSlot(Handle handle)
{
    Slot& slot = _slots[handle.slot];
    slot.object = nullptr;
    ++slot.generation;
    _freeSlots.push_back(handle.slot);
}

// Runs no entry points and leaves activation to the caller. Anything made under an inert parent is
// inert too, whatever the argument says.
GameObject& World::NewObject(std::string name, Transform* parent, bool inert)
{
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject& object = *owned;
    object._name = std::move(name);
    object._inert = inert || (parent && parent->GetGameObject().IsInert());
    AllocateSlot(object);
    object._listIndex = _objects.size();
    _objects.push_back(std::move(owned));

    auto transform = std::make_unique<Transform>();
    object._transform = transform.get();
    transform->_gameObject = &object;
    transform->_order = ++_componentOrder;
    AllocateSlot(*transform);
    object._components.push_back(std::move(transform));

    if (parent)
    {
        object._transform->_parent = parent;
        parent->_children.push_back(object._transform);
    }
    return object;
}

GameObject& World::CreateObject(std::string name, Transform* parent)
{
    GameObject& object = NewObject(std::move(name), parent, false);
    // RefreshActive skips Transforms, so no Awake or OnEnable runs here.
    if (!object._inert)
        RefreshActive(object, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
    return object;
}

GameObject& World::CreateInertObject(std::string name, Transform* parent)
{
    return NewObject(std::move(name), parent, true);
}

// On an inactive or inert object Awake is left to the RefreshActive that later makes it active.
Component& World::AttachComponent(GameObject& object, std::unique_ptr<Component> owned)
{
    Component& component = *owned;
    component._gameObject = &object;
    component._order = ++_componentOrder;
    AllocateSlot(component);
    object._components.push_back(std::move(owned));
    component._listIndex = _components.size();
    _components.push_back(&component);
    IndexByType(component);
    if (object.ActiveInHierarchy() && !object._destroying)
    {
        component._awakened = true;
        component.Awake();
        // Awake may have deactivated the object, destroyed the component, or toggled it off and
        // on, which already ran OnEnable.
        if (component._enabled && object.ActiveInHierarchy() && !component._onEnableCalled &&
            !component._destroying)
            EnableComponent(component);
    }
    return component;
}

// "Ship/Deck/Gun" looks for a root named "Ship", then "Deck/Gun" below it. If that fails, the next
// root of the same name is tried.
GameObject* World::Find(std::string_view path) const
{
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& object : _objects)
    {
        // Destroyed objects leave null entries until CompactLists closes them.
        if (!object || object->_inert || object->_destroying || object->GetTransform().Parent() ||
            object->GetName() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return object.get();
        if (Transform* found = object->GetTransform().Find(path.substr(slash + 1)))
            return &found->GetGameObject();
    }
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const
{
    std::vector<GameObject*> roots;
    for (const auto& object : _objects)
        if (object && !object->_inert && !object->_destroying && !object->GetTransform().Parent())
            roots.push_back(object.get());
    return roots;
}

// Returns the live list, which changes as components of this exact type are added or released.
const std::vector<Component*>& World::ComponentsOfType(const std::type_info& type) const
{
    static const std::vector<Component*> kNone;
    const auto found = _componentsByType.find(type);
    return found != _componentsByType.end() ? found->second : kNone;
}

void World::IndexByType(Component& component)
{
    _componentsByType[typeid(component)].push_back(&component);
}

bool World::IsFindable(const Component& component) const
{
    const GameObject& object = component.GetGameObject();
    return object.ActiveInHierarchy() && !object._inert && !object._destroying && !component._destroying;
}

void World::DontDestroyOnLoad(GameObject& object)
{
    // UnloadScene tests the flag on roots only.
    object.GetTransform().Root()->GetGameObject()._persistent = true;
}

void World::UnloadScene()
{
    // Inert templates are not among the roots, so they stay. Destroy only queues here, so the
    // objects remain until SweepDestroyed.
    for (GameObject* root : RootObjects())
        if (!root->_persistent)
            Destroy(*root);
}
} // namespace tether
