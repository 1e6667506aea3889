// World: object slots, activation, the frame, routines, delayed calls, destruction and copies.
//
// Index
//   ---- Registry of worlds ----
//   ---- Slots and objects ----
//   ---- Activation ----
//   ---- Copies ----
//   ---- Destruction ----
//   ---- The frame ----
//   ---- Routines ----
//   ---- Delayed calls ----

#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace tether
{
// ---- Registry of worlds ----
// Handles name their World by id so that a Ref outliving its World reads as absent. Ids are never
// reused; the table holds one pointer per World ever made in this process.
namespace
{
std::vector<World*>& Worlds()
{
    static std::vector<World*> worlds{nullptr};
    return worlds;
}
} // namespace

World* World::FromId(std::uint32_t id)
{
    auto& worlds = Worlds();
    return id < worlds.size() ? worlds[id] : nullptr;
}

World::World(std::uint64_t seed) : _random(seed)
{
    auto& worlds = Worlds();
    _id = static_cast<std::uint32_t>(worlds.size());
    worlds.push_back(this);
    _slots.emplace_back(); // slot 0 is never used
    if (detail::slotTables.size() <= _id)
        detail::slotTables.resize(_id + 1, nullptr);
    detail::slotTables[_id] = &_slots;
}

World::~World()
{
    _tearingDown = true;
    // Routines first: their frames may hold Routines of their own.
    while (!_routines.empty())
        KillRoutine(_routines.begin()->first);
    // Every root with its tree; an index loop, since OnDestroy handlers may still create objects.
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (GameObject* object = _objects[i].get();
            object && !object->_destroying && !object->GetTransform().Parent())
            DestroyNow(*object);
    while (!_routines.empty())
        KillRoutine(_routines.begin()->first);
    _invokes.clear();
    _timedDestroys.clear();
    _destroyQueue.clear();
    _startQueue.clear();
    _components.clear();
    _componentsByType.clear();
    for (auto& list : _phaseLists)
        list.clear();
    _deadComponents.clear();
    _deadObjects.clear();
    _objects.clear();
    while (!_systems.empty())
        _systems.pop_back();
    Worlds()[_id] = nullptr;
    detail::slotTables[_id] = nullptr;
}

// ---- Slots and objects ----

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

void World::FreeSlot(Handle handle)
{
    Slot& slot = _slots[handle.slot];
    slot.object = nullptr;
    ++slot.generation;
    _freeSlots.push_back(handle.slot);
}

Object* World::Resolve(Handle handle) const
{
    if (handle.world != _id || handle.slot >= _slots.size())
        return nullptr;
    const Slot& slot = _slots[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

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
    if (!object._inert)
        RefreshActive(object, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
    return object;
}

GameObject& World::CreateInertObject(std::string name, Transform* parent)
{
    return NewObject(std::move(name), parent, true);
}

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
    AddToPhaseLists(component);
    if (object.ActiveInHierarchy() && !object._destroying)
    {
        component._awakened = true;
        component.Awake();
        if (component._enabled && object.ActiveInHierarchy() && !component._onEnableCalled &&
            !component._destroying)
            EnableComponent(component);
    }
    return component;
}

GameObject* World::Find(std::string_view path) const
{
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& object : _objects)
    {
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
    object.GetTransform().Root()->GetGameObject()._persistent = true;
}

void World::UnloadScene()
{
    for (GameObject* root : RootObjects())
        if (!root->_persistent)
            Destroy(*root);
}

// ---- Activation ----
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

// ---- Copies ----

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
        clone._gameObject = &copy;
        clone._order = ++_componentOrder;
        AllocateSlot(clone);
        copy._components.push_back(std::move(made));
        clone._listIndex = _components.size();
        _components.push_back(&clone);
        IndexByType(clone);
        AddToPhaseLists(clone);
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

// ---- Destruction ----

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
            if (auto byType = _componentsByType.find(typeid(*component)); byType != _componentsByType.end())
                std::erase(byType->second, component);
            for (int phase = 0; phase < kPhaseCount; ++phase)
            {
                std::vector<PhaseEntry>& list = _phaseLists[phase];
                const std::uint32_t index = component->_phaseIndex[phase];
                if (index < list.size() && list[index].component == component)
                {
                    list[index] = PhaseEntry{};
                    _phaseListsDirty = true;
                    _runListsDirty[phase] = true;
                }
            }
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
        std::erase(parent->_children, &transform);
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

void World::CompactLists()
{
    if (_phaseListsDirty)
    {
        for (int phase = 0; phase < kPhaseCount; ++phase)
        {
            std::vector<PhaseEntry>& list = _phaseLists[phase];
            std::erase_if(list, [](const PhaseEntry& entry) { return !entry.component; });
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i].component->_phaseIndex[phase] = static_cast<std::uint32_t>(i);
            _runListsDirty[phase] = true;
        }
        _phaseListsDirty = false;
    }
    if (!_listsDirty)
        return;
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i)
        _components[i]->_listIndex = i;
    std::erase_if(_objects, [](const auto& o) { return !o; });
    for (std::size_t i = 0; i < _objects.size(); ++i)
        _objects[i]->_listIndex = i;
    _listsDirty = false;
}

// ---- The frame ----

void World::Frame(float realDeltaTime)
{
    // 1. Time
    ++_time.FrameCount;
    _time.UnscaledDeltaTime = realDeltaTime;
    _time.UnscaledTime += realDeltaTime;
    _time.DeltaTime = std::min(realDeltaTime, _time.MaximumDeltaTime) * _time.TimeScale;
    _time.ScaledTime += _time.DeltaTime;

    // 2. Physics
    RunPhysicsSteps();

    // 3. Input
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i].system->OnInput();

    // 4. Start, then Update (components added during the pass wait for the next frame)
    RunStarts();
    RunPhase(kUpdatePhase, &Component::_noUpdate, &Component::Update);

    // 5. Routines, delayed calls, tweens
    ResumeRoutines(false);
    FireInvokes();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i].system->OnAfterUpdate();

    // 6. LateUpdate
    RunPhase(kLatePhase, &Component::_noLateUpdate, &Component::LateUpdate);

    // 7. Render
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i].system->OnRender();

    // 8. End of frame
    SweepDestroyed();
    ResumeRoutines(true);
    SweepDestroyed(); // what end-of-frame routines destroyed goes now too, before the next frame
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i].system->OnEndOfFrame();
    CompactLists();
    _deadComponents.clear();
    _deadObjects.clear();
}

void World::AddToPhaseLists(Component& component)
{
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        component._phaseIndex[phase] = static_cast<std::uint32_t>(_phaseLists[phase].size());
        _phaseLists[phase].push_back(PhaseEntry{&component, false});
    }
    RefreshRunnable(component);
}

void World::RefreshRunnable(Component& component)
{
    const bool runnable = component._started && component._onEnableCalled;
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        std::vector<PhaseEntry>& list = _phaseLists[phase];
        const std::uint32_t index = component._phaseIndex[phase];
        if (index < list.size() && list[index].component == &component && list[index].runnable != runnable)
        {
            list[index].runnable = runnable;
            _runListsDirty[phase] = true;
        }
    }
}

// One pass over a phase list. Components added during the pass wait for the next one; one that leaves
// during the pass is skipped from then on; a started one enabled again during the pass runs in it when it
// comes later. A component whose base entry point ran leaves the list.
void World::RunPhase(Phase phase, bool Component::*none, void (Component::*entry)())
{
    std::vector<PhaseEntry>& list = _phaseLists[phase];
    std::vector<std::uint32_t>& run = _runLists[phase];
    if (_runListsDirty[phase])
    {
        run.clear();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].runnable)
                run.push_back(static_cast<std::uint32_t>(i));
        _runListsDirty[phase] = false;
    }
    // The runnable entries, until a call changes what is runnable; then every entry after that one.
    const std::size_t count = list.size();
    std::size_t rest = count;
    for (std::size_t k = 0; k < run.size(); ++k)
    {
        const std::size_t index = run[k];
        RunEntry(phase, index, none, entry);
        if (_runListsDirty[phase])
        {
            rest = index + 1;
            break;
        }
    }
    for (std::size_t index = rest; index < count; ++index)
        RunEntry(phase, index, none, entry);
}

void World::RunEntry(Phase phase, std::size_t index, bool Component::*none, void (Component::*entry)())
{
    std::vector<PhaseEntry>& list = _phaseLists[phase];
    if (!list[index].runnable)
        return;
    Component* component = list[index].component;
    if (!(component->*none))
    {
        (component->*entry)();
        // The call may have destroyed the component (its entry is empty then; the memory lives on until
        // the end of the frame) or found it has no such entry point.
        if (list[index].component != component || !(component->*none))
            return;
    }
    list[index] = PhaseEntry{};
    _phaseListsDirty = true;
    _runListsDirty[phase] = true;
}

void World::RunPhysicsSteps()
{
    if (_time.FixedDeltaTime <= 0.0f)
        return;
    // Counted in steps: a frame owes DeltaTime / FixedDeltaTime of them. When TimeScale and FixedDeltaTime
    // change together the steps per real second stay the same, and the partial step carried over keeps
    // its meaning across the change (a count in seconds would burst or stall right after it).
    _accumulator += static_cast<double>(_time.DeltaTime) / static_cast<double>(_time.FixedDeltaTime);
    // A tiny tolerance keeps a frame of exactly one step from being lost to rounding; the remainder is
    // carried exactly, so it never drifts.
    constexpr double kTolerance = 1e-6;
    int steps = 0;
    while (_accumulator >= 1.0 - kTolerance)
    {
        if (steps == _time.MaxPhysicsStepsPerFrame)
        {
            _accumulator -= std::floor(_accumulator); // too far behind: drop the backlog rather than spiral
            break;
        }
        _time.InFixedStep = true;
        const float step = _time.FixedDeltaTime;
        RunPhase(kFixedPhase, &Component::_noFixedUpdate, &Component::FixedUpdate);
        for (std::size_t i = 0; i < _systems.size(); ++i)
            _systems[i].system->OnPhysicsStep(step);
        _time.FixedTime += step;
        _accumulator -= 1.0;
        _time.InFixedStep = false;
        ++steps;
    }
}

void World::RunStarts()
{
    std::vector<Handle> queue;
    queue.reserve(_startQueue.size());
    for (Component* component : _startQueue)
        queue.push_back(component->GetHandle());
    _startQueue.clear();
    for (Handle handle : queue)
    {
        auto* component = static_cast<Component*>(Resolve(handle));
        if (!component)
            continue;
        component->_startQueued = false;
        if (component->_started)
            continue;
        if (!component->_onEnableCalled)
            continue; // disabled again before its first frame: Start waits for the next enable
        component->_started = true;
        RefreshRunnable(*component);
        component->Start();
    }
}

void World::ApplicationPause(bool paused)
{
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component* component = _components[i]; component && component->_onEnableCalled)
            component->OnApplicationPause(paused);
}

void World::ApplicationQuit()
{
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component* component = _components[i]; component && component->_onEnableCalled)
            component->OnApplicationQuit();
}

// ---- Routines ----
// Each routine is an entry keyed by a never-reused id. A routine awaiting a child records it, and the
// child records its parent, so the parent resumes the moment the child finishes. Killing a routine
// destroys its coroutine frame without resuming it; one killed while it runs is destroyed as soon as
// its current step returns.

bool Routine::await_suspend(Handle parent)
{
    World* world = parent.promise().world;
    TETHER_ASSERT(world != nullptr,
                  "co_await of a Routine must happen inside a routine started by StartRoutine");
    return world->AwaitChild(parent.promise().id, std::move(*this));
}

void detail::RoutineAwait::await_suspend(Routine::Handle handle) const
{
    World* world = handle.promise().world;
    TETHER_ASSERT(world != nullptr, "routine awaits must happen inside a routine started by StartRoutine");
    world->SuspendRoutine(handle.promise().id, wait, seconds);
}

RoutineId World::StartRoutine(Component& owner, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    if (_tearingDown || owner._destroying || owner.GetGameObject()._destroying ||
        !owner.GetGameObject().ActiveInHierarchy())
    {
        handle.destroy(); // like a routine started on an inactive object: it never runs
        return {};
    }
    const std::uint64_t id = _nextRoutineId++;
    handle.promise().world = this;
    handle.promise().id = RoutineId{id};
    RoutineEntry entry;
    entry.handle = handle;
    entry.owner = owner.GetHandle();
    entry.frame = _time.FrameCount;
    _routines.emplace(id, entry);
    ResumeRoutine(id);
    return RoutineId{id};
}

void World::SuspendRoutine(RoutineId id, RoutineWait wait, double seconds)
{
    auto found = _routines.find(id.value);
    TETHER_ASSERT(found != _routines.end(),
                  "routine awaits must happen inside a routine started by StartRoutine");
    RoutineEntry& entry = found->second;
    entry.wait = wait;
    entry.frame = _time.FrameCount;
    if (wait == RoutineWait::ScaledSeconds)
        entry.due = _time.ScaledTime + seconds;
    else if (wait == RoutineWait::RealSeconds)
        entry.due = _time.UnscaledTime + seconds;
}

bool World::AwaitChild(RoutineId parent, Routine child)
{
    auto found = _routines.find(parent.value);
    TETHER_ASSERT(found != _routines.end(), "co_await of a Routine must happen inside a started routine");
    found->second.wait = RoutineWait::Child;
    found->second.frame = _time.FrameCount;
    found->second.child = 0;
    auto* owner = static_cast<Component*>(Resolve(found->second.owner));
    if (found->second.killed || !owner)
        return true; // stays suspended; it is destroyed once this step returns

    Routine::Handle handle = child.Release();
    const std::uint64_t childId = _nextRoutineId++;
    handle.promise().world = this;
    handle.promise().id = RoutineId{childId};
    RoutineEntry entry;
    entry.handle = handle;
    entry.owner = found->second.owner;
    entry.frame = _time.FrameCount;
    entry.parent = parent.value;
    _routines.emplace(childId, entry);
    ResumeRoutine(childId); // its first step, now

    // ResumeRoutine may have touched the map; look the parent up again.
    auto again = _routines.find(parent.value);
    if (again == _routines.end())
        return true;
    if (!_routines.contains(childId))
    {
        again->second.wait = RoutineWait::Running;
        return again->second.killed; // finished at once: carry on, unless stopped meanwhile
    }
    again->second.child = childId;
    return true;
}

void World::ResumeRoutine(std::uint64_t id)
{
    auto found = _routines.find(id);
    if (found == _routines.end())
        return;
    RoutineEntry& entry = found->second;
    auto* owner = static_cast<Component*>(Resolve(entry.owner));
    if (!owner || owner->_destroying || !owner->GetGameObject().ActiveInHierarchy() ||
        owner->GetGameObject()._destroying)
    {
        KillRoutine(id);
        return;
    }
    entry.wait = RoutineWait::Running;
    entry.running = true;
    ++entry.resumes;
    Routine::Handle handle = entry.handle;
    handle.resume();
    auto after = _routines.find(id);
    if (after == _routines.end())
        return;
    after->second.running = false;
    if (!after->second.killed && !handle.done())
        return;
    const bool finished = !after->second.killed;
    const std::uint64_t parent = after->second.parent;
    _routines.erase(after);
    handle.destroy();
    if (!finished || parent == 0)
        return;
    // A parent waiting on this child goes on right away, within the same step of the frame.
    auto waiting = _routines.find(parent);
    if (waiting != _routines.end() && waiting->second.wait == RoutineWait::Child &&
        waiting->second.child == id && !waiting->second.running)
        ResumeRoutine(parent);
}

void World::KillRoutine(std::uint64_t id)
{
    auto found = _routines.find(id);
    if (found == _routines.end())
        return;
    if (found->second.running)
    {
        found->second.killed = true; // destroyed once its current step returns
        return;
    }
    const std::uint64_t child = found->second.wait == RoutineWait::Child ? found->second.child : 0;
    Routine::Handle handle = found->second.handle;
    _routines.erase(found);
    handle.destroy();
    if (child != 0)
        KillRoutine(child); // a child is part of the routine that awaits it
}

void World::StopRoutine(RoutineId id)
{
    KillRoutine(id.value);
}

void World::StopAllRoutines(const Component& owner)
{
    std::vector<std::uint64_t> ids;
    for (const auto& [id, entry] : _routines)
        if (entry.owner == owner.GetHandle())
            ids.push_back(id);
    for (std::uint64_t id : ids)
        KillRoutine(id);
}

void World::ResumeRoutines(bool endOfFrame)
{
    struct Ready
    {
        std::uint64_t id;
        std::uint64_t resumes;
    };
    std::vector<Ready> ready;
    for (const auto& [id, entry] : _routines)
    {
        bool due = false;
        switch (entry.wait)
        {
            case RoutineWait::EndOfFrame:
                due = endOfFrame;
                break;
            case RoutineWait::NextFrame:
                due = !endOfFrame && entry.frame < _time.FrameCount;
                break;
            case RoutineWait::ScaledSeconds:
                due = !endOfFrame && entry.frame < _time.FrameCount && _time.ScaledTime >= entry.due;
                break;
            case RoutineWait::RealSeconds:
                due = !endOfFrame && entry.frame < _time.FrameCount && _time.UnscaledTime >= entry.due;
                break;
            case RoutineWait::Child:
                due = !entry.running && !_routines.contains(entry.child); // its child was stopped
                break;
            case RoutineWait::Running:
                break;
        }
        if (due)
            ready.push_back(Ready{id, entry.resumes});
    }
    // Each ready routine resumes once, in start order. One stopped by an earlier one in this pass is
    // simply gone; one that another already resumed (a parent whose child finished) waits anew.
    for (const Ready& r : ready)
    {
        auto found = _routines.find(r.id);
        if (found != _routines.end() && found->second.resumes == r.resumes)
            ResumeRoutine(r.id);
    }
}

// ---- Delayed calls ----

void World::Invoke(Component& owner, std::string_view method, float seconds)
{
    _invokes.push_back(
        InvokeEntry{owner.GetHandle(), std::string(method), _time.ScaledTime + seconds, ++_invokeSequence});
}

void World::CancelInvoke(const Component& owner, std::string_view method)
{
    std::erase_if(_invokes, [&](const InvokeEntry& e)
                  { return e.owner == owner.GetHandle() && (method.empty() || e.method == method); });
}

bool World::IsInvoking(const Component& owner, std::string_view method) const
{
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const InvokeEntry& e)
                       { return e.owner == owner.GetHandle() && (method.empty() || e.method == method); });
}

void World::FireInvokes()
{
    // Due calls fire in order of due time, then of request. Each is looked up again right before it
    // fires, so that an earlier call can still cancel it; calls requested meanwhile wait for a later frame.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (const InvokeEntry& entry : _invokes)
        if (entry.due <= _time.ScaledTime)
            due.emplace_back(entry.due, entry.sequence);
    if (due.empty())
        return;
    std::sort(due.begin(), due.end());
    for (const auto& [time, sequence] : due)
    {
        auto found = std::find_if(_invokes.begin(), _invokes.end(),
                                  [&](const InvokeEntry& e) { return e.sequence == sequence; });
        if (found == _invokes.end())
            continue; // cancelled by an earlier call
        const InvokeEntry entry = std::move(*found);
        _invokes.erase(found);
        auto* owner = static_cast<Component*>(Resolve(entry.owner));
        if (!owner || owner->_destroying || !owner->GetGameObject().ActiveInHierarchy())
            continue;
        if (!InvokeMethod(*owner, entry.method))
            _log.Warning("Invoke: {} has no described method \"{}\"", owner->TypeName(), entry.method);
    }
}
} // namespace tether
