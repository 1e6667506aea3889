// World: destruction. Requested destroys take effect at the end of the frame (or after some seconds),
// DestroyImmediate at once; either way children go first, OnDisable runs before OnDestroy, and the memory
// of what was swept lives on until the frame ends.

#include "engine/core/Assert.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
void World::Destroy(Object& object, float seconds)
{
    TETHER_ASSERT(dynamic_cast<Transform*>(&object) == nullptr,
                  "a Transform goes with its GameObject: destroy the GameObject instead");
    if (object._destroying)
        return;
    if (seconds > 0.0f)
    {
        _timedDestroys.push_back(TimedDestroy{object.GetHandle(), _time.ScaledTime + seconds});
        return;
    }
    if (object._destroyRequested)
        return;
    object._destroyRequested = true;
    _destroyQueue.push_back(object.GetHandle());
}

void World::DestroyImmediate(Object& object)
{
    if (auto* gameObject = dynamic_cast<GameObject*>(&object))
        DestroyNow(*gameObject);
    else if (auto* component = dynamic_cast<Component*>(&object))
        DestroyComponentNow(*component);
}

void World::Release(Object& object)
{
    // Refs read as absent from here on; the memory itself is freed at the end of the frame.
    if (Resolve(object.GetHandle()) != &object)
        return; // released already
    if (auto* component = dynamic_cast<Component*>(&object))
    {
        if (component != component->GetGameObject()._transform)
        {
            _components[component->_listIndex] = nullptr;
            // Each component is listed once: stop at it, rather than test every later entry of its type
            // (a World's teardown releases them all, which made the whole pass quadratic).
            if (auto byType = _componentsByType.find(typeid(*component)); byType != _componentsByType.end())
                if (auto at = std::find(byType->second.begin(), byType->second.end(), component);
                    at != byType->second.end())
                    byType->second.erase(at);
            // Disabling took it off the pass lists already; a list must never outlive its memory.
            for (int phase = 0; phase < kPhaseCount; ++phase)
                Unlist(phase, *component);
            if (component->_startQueued)
                std::erase(_startQueue, component);
        }
    }
    FreeSlot(object.GetHandle());
    _listsDirty = true;
}

void World::DestroyComponentNow(Component& component)
{
    TETHER_ASSERT(dynamic_cast<Transform*>(&component) == nullptr,
                  "a Transform goes with its GameObject: destroy the GameObject instead");
    if (component._destroying)
        return;
    component._destroying = true;
    component._destroyRequested = true;
    if (component._onEnableCalled)
        DisableComponent(component);
    StopAllRoutines(component);
    CancelInvoke(component, "");
    if (component._awakened)
        component.OnDestroy();
    Release(component);
    GameObject& object = component.GetGameObject();
    auto owned = std::find_if(object._components.begin(), object._components.end(),
                              [&](const auto& c) { return c.get() == &component; });
    if (owned == object._components.end())
        return; // its object was swept by its own OnDestroy, and took it along
    _deadComponents.push_back(std::move(*owned));
    object._components.erase(owned);
}

void World::DestroyChildrenNow(GameObject& object)
{
    // First child first; children already being destroyed further up the stack are left to finish.
    for (;;)
    {
        GameObject* next = nullptr;
        for (Transform* child : object.GetTransform().Children())
            if (!child->GetGameObject()._destroying)
            {
                next = &child->GetGameObject();
                break;
            }
        if (!next)
            return;
        DestroyNow(*next);
    }
}

void World::DestroyNow(GameObject& object)
{
    if (object._destroying)
        return;
    object._destroying = true;
    object._destroyRequested = true;

    // Children first, so that a parent's OnDestroy still sees a consistent world above it. Then this
    // object's components: OnDisable and the end of their routines and delayed calls, then OnDestroy.
    // Entry points may add children or components; those go too, until nothing new appears.
    for (;;)
    {
        DestroyChildrenNow(object);
        std::vector<Component*> pending;
        for (const auto& owned : object._components)
            if (owned.get() != object._transform && !owned->_destroying)
                pending.push_back(owned.get());
        if (pending.empty())
            break;
        for (Component* component : pending)
            component->_destroying = true;
        for (Component* component : pending)
        {
            if (component->_onEnableCalled)
                DisableComponent(*component);
            StopAllRoutines(*component);
            CancelInvoke(*component, "");
        }
        for (Component* component : pending)
            if (component->_awakened)
                component->OnDestroy();
    }
    object._activeInHierarchy = false;

    Transform& transform = object.GetTransform();
    if (Transform* parent = transform.Parent())
        if (auto at = std::find(parent->_children.begin(), parent->_children.end(), &transform);
            at != parent->_children.end())
            parent->_children.erase(at);
    transform._parent = nullptr;
    transform.InvalidateWorld();
    for (Transform* child : transform._children)
    {
        child->_parent = nullptr; // still being destroyed by a caller up the stack
        child->InvalidateWorld();
    }
    transform._children.clear();

    for (const auto& owned : object._components)
        Release(*owned);
    Release(object);
    TETHER_ASSERT(_objects[object._listIndex].get() == &object, "object list out of step with its indices");
    _deadObjects.push_back(std::move(_objects[object._listIndex]));
}

void World::SweepDestroyed()
{
    for (TimedDestroy& timed : _timedDestroys)
        if (timed.due <= _time.ScaledTime)
        {
            if (Object* target = Resolve(timed.target))
                Destroy(*target);
            timed.target = {};
        }
    std::erase_if(_timedDestroys, [](const TimedDestroy& t) { return !t.target; });

    // OnDestroy handlers may ask for more destruction: sweep until the queue stays empty.
    for (int pass = 0; pass < 16 && !_destroyQueue.empty(); ++pass)
    {
        const std::vector<Handle> queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (Handle handle : queue)
            if (Object* object = Resolve(handle)) // already gone with a parent otherwise
                DestroyImmediate(*object);
    }
}

namespace
{
// Closes the holes (is(entry) true) of a list kept in creation order and re-numbers what moved: only the
// entries from the first hole on, since each re-numbering writes into a component or object elsewhere in
// memory and most holes are near the end (what was made last goes first).
template <class List, class IsHole, class Renumber> bool CloseHoles(List& list, IsHole is, Renumber renumber)
{
    const auto first = std::find_if(list.begin(), list.end(), is);
    if (first == list.end())
        return false;
    const std::size_t from = static_cast<std::size_t>(first - list.begin());
    list.erase(std::remove_if(first, list.end(), is), list.end());
    for (std::size_t i = from; i < list.size(); ++i)
        renumber(list[i], i);
    return true;
}
} // namespace

void World::CompactLists()
{
    if (!_listsDirty)
        return;
    CloseHoles(
        _components, [](const Component* c) { return !c; },
        [](Component* c, std::size_t i) { c->_listIndex = i; });
    CloseHoles(
        _objects, [](const auto& o) { return !o; }, [](const auto& o, std::size_t i) { o->_listIndex = i; });
    _listsDirty = false;
}
} // namespace tether
