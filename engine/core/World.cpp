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

Object* ResolveHandle(Handle handle)
{
    if (handle.world == 0)
        return nullptr;
    World* world = World::FromId(handle.world);
    return world ? world->Resolve(handle) : nullptr;
}

World::World(std::uint64_t seed) : _random(seed)
{
    auto& worlds = Worlds();
    _id = static_cast<std::uint32_t>(worlds.size());
    worlds.push_back(this);
    _slots.emplace_back(); // slot 0 is never used
}

World::~World()
{
    _tearingDown = true;
    // Routines first: their frames may hold Routines of their own.
    while (!_routines.empty())
        KillRoutine(_routines.begin()->first);
    for (auto& object : _objects)
        if (object && !object->GetTransform().Parent())
            DestroyNow(*object);
    _objects.clear();
    while (!_systems.empty())
        _systems.pop_back();
    Worlds()[_id] = nullptr;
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
    if (handle.slot >= _slots.size())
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
    _components.push_back(&component);
    if (object.ActiveInHierarchy())
    {
        component._awakened = true;
        component.Awake();
        if (component._enabled && object.ActiveInHierarchy() && !component._onEnableCalled)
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
        if (!object || object->_inert || object->GetTransform().Parent() || object->GetName() != rootName)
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
        if (object && !object->_inert && !object->GetTransform().Parent())
            roots.push_back(object.get());
    return roots;
}

bool World::IsFindable(const Component& component) const
{
    const GameObject& object = component.GetGameObject();
    return object.ActiveInHierarchy() && !object._inert;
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

void World::SetObjectActive(GameObject& object, bool active)
{
    if (object._activeSelf == active)
        return;
    object._activeSelf = active;
    if (object._inert)
        return;
    Transform* parent = object.GetTransform().Parent();
    RefreshActive(object, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void World::OnParentChanged(GameObject& object)
{
    if (object._inert)
        return;
    Transform* parent = object.GetTransform().Parent();
    RefreshActive(object, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void World::RefreshActive(GameObject& object, bool parentActive)
{
    const bool active = parentActive && object._activeSelf && !object._inert;
    if (active != object._activeInHierarchy)
    {
        object._activeInHierarchy = active;
        // Index loops: entry points may add components to this object.
        for (std::size_t i = 0; i < object._components.size(); ++i)
        {
            Component& component = *object._components[i];
            if (&component == object._transform)
                continue;
            if (active)
            {
                if (!component._awakened)
                {
                    component._awakened = true;
                    component.Awake();
                }
                if (component._enabled && object._activeInHierarchy && !component._onEnableCalled)
                    EnableComponent(component);
            }
            else if (component._onEnableCalled)
            {
                DisableComponent(component);
            }
        }
        if (!active)
            EndOwnedWork(object);
    }
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children)
        RefreshActive(child->GetGameObject(), object._activeInHierarchy);
}

void World::SetComponentEnabled(Component& component, bool enabled)
{
    if (component._enabled == enabled)
        return;
    component._enabled = enabled;
    if (!component._gameObject->ActiveInHierarchy())
        return;
    if (enabled && !component._onEnableCalled)
        EnableComponent(component);
    else if (!enabled && component._onEnableCalled)
        DisableComponent(component);
}

void World::EnableComponent(Component& component)
{
    component._onEnableCalled = true;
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
        for (Transform* child : object->GetTransform().Children())
            stack.push_back(&child->GetGameObject());
    }
    Transform* parent = root.GetTransform().Parent();
    root._activeInHierarchy = false;
    RefreshActive(root, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

// ---- Copies ----

GameObject& World::CloneTree(const GameObject& source, Transform* parent, std::map<std::uint32_t, Object*>& clones)
{
    GameObject& copy = NewObject(source._name, parent, true);
    copy._tag = source._tag;
    copy._layer = source._layer;
    copy._activeSelf = source._activeSelf;
    Transform& from = source.GetTransform();
    Transform& to = copy.GetTransform();
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
    clones[source.GetHandle().slot] = &copy;
    clones[from.GetHandle().slot] = &to;

    TypeRegistry& registry = TypeRegistry::Instance();
    for (const auto& owned : source._components)
    {
        const Component& component = *owned;
        if (&component == source._transform)
            continue;
        const TypeInfo& type = registry.Of(component);
        TETHER_ASSERT(type.create, "only default-constructible components can be copied");
        std::unique_ptr<Component> made = type.create();
        Component& clone = *made;
        clone._enabled = component._enabled;
        made->_gameObject = &copy;
        made->_order = ++_componentOrder;
        AllocateSlot(*made);
        copy._components.push_back(std::move(made));
        _components.push_back(&clone);
        void* fromSelf = type.self(const_cast<Component*>(&component));
        void* toSelf = type.self(&clone);
        for (const FieldInfo& field : type.fields)
            field.type->copy(field.access(fromSelf), field.access(toSelf));
        clones[component.GetHandle().slot] = &clone;
    }
    for (Transform* child : from.Children())
        CloneTree(child->GetGameObject(), &to, clones);
    return copy;
}

Component* World::CorrespondingComponent(const Component& source, GameObject& copy) const
{
    // The copy's root holds the same component list in the same order.
    const auto& from = source.GetGameObject()._components;
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &source)
            return copy._components[i].get();
    return nullptr;
}

GameObject& World::Instantiate(const GameObject& source, Transform* parent)
{
    return InstantiateImpl(source, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent)
{
    return InstantiateImpl(source, parent, &position, &rotation);
}

GameObject& World::InstantiateImpl(const GameObject& source, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation)
{
    std::map<std::uint32_t, Object*> clones;
    GameObject& copy = CloneTree(source, parent, clones);

    // Remap references that point into the source tree. A handle is only remapped when it still
    // resolves, so a stale handle that shares a slot number with a source object is left alone.
    const std::uint32_t sourceWorld = source.GetHandle().world;
    const auto remap = [&](Handle& handle)
    {
        if (handle.world != sourceWorld || !Resolve(handle))
            return;
        auto found = clones.find(handle.slot);
        if (found != clones.end())
            handle = found->second->GetHandle();
    };
    TypeRegistry& registry = TypeRegistry::Instance();
    std::vector<GameObject*> stack{&copy};
    while (!stack.empty())
    {
        GameObject* object = stack.back();
        stack.pop_back();
        for (auto& owned : object->_components)
        {
            if (owned.get() == object->_transform)
                continue;
            const TypeInfo& type = registry.Of(*owned);
            void* self = type.self(owned.get());
            for (const FieldInfo& field : type.fields)
                VisitHandles(*field.type, field.access(self), remap);
        }
        for (Transform* child : object->GetTransform().Children())
            stack.push_back(&child->GetGameObject());
    }

    // Place before activation, so that Awake and OnEnable see the final pose.
    if (position)
        copy.GetTransform().SetPosition(*position);
    if (rotation)
        copy.GetTransform().SetRotation(*rotation);
    if (!parent || !parent->GetGameObject().IsInert())
        Activate(copy);
    return copy;
}

// ---- Destruction ----

void World::Destroy(Object& object, float seconds)
{
    if (seconds > 0.0f)
    {
        _timedDestroys.push_back(TimedDestroy{object.GetHandle(), _time.ScaledTime + seconds});
        return;
    }
    if (object._destroyRequested)
        return;
    object._destroyRequested = true;
    _destroyQueue.push_back(&object);
}

void World::DestroyImmediate(Object& object)
{
    if (auto* gameObject = dynamic_cast<GameObject*>(&object))
        DestroyNow(*gameObject);
    else if (auto* component = dynamic_cast<Component*>(&object))
        DestroyComponentNow(*component);
}

void World::DestroyComponentNow(Component& component)
{
    TETHER_ASSERT(dynamic_cast<Transform*>(&component) == nullptr,
                  "a Transform goes with its GameObject: destroy the GameObject instead");
    GameObject& object = component.GetGameObject();
    if (component._onEnableCalled)
        DisableComponent(component);
    StopAllRoutines(component);
    CancelInvoke(component, "");
    if (component._awakened)
        component.OnDestroy();
    auto it = std::find(_components.begin(), _components.end(), &component);
    if (it != _components.end())
        *it = nullptr;
    std::erase(_startQueue, &component);
    _listsDirty = true;
    FreeSlot(component.GetHandle());
    auto owned = std::find_if(object._components.begin(), object._components.end(),
                              [&](const auto& c) { return c.get() == &component; });
    object._components.erase(owned);
}

void World::DestroyNow(GameObject& object)
{
    // Children first, so a parent's OnDestroy still sees a consistent world above it.
    while (!object.GetTransform().Children().empty())
        DestroyNow(object.GetTransform().Children().back()->GetGameObject());

    for (auto it = object._components.rbegin(); it != object._components.rend(); ++it)
    {
        Component& component = **it;
        if (&component == object._transform)
            continue;
        if (component._onEnableCalled)
            DisableComponent(component);
        StopAllRoutines(component);
        CancelInvoke(component, "");
    }
    for (auto it = object._components.rbegin(); it != object._components.rend(); ++it)
    {
        Component& component = **it;
        if (&component != object._transform && component._awakened)
            component.OnDestroy();
    }
    object._activeInHierarchy = false;

    if (Transform* parent = object.GetTransform().Parent())
        std::erase(parent->_children, object._transform);
    for (auto& owned : object._components)
    {
        Component* component = owned.get();
        auto it = std::find(_components.begin(), _components.end(), component);
        if (it != _components.end())
            *it = nullptr;
        std::erase(_startQueue, component);
        FreeSlot(component->GetHandle());
    }
    FreeSlot(object.GetHandle());
    _listsDirty = true;
    auto owned = std::find_if(_objects.begin(), _objects.end(), [&](const auto& o) { return o.get() == &object; });
    if (owned != _objects.end())
        owned->reset();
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
        std::vector<Handle> queue;
        for (Object* object : _destroyQueue)
            queue.push_back(object->GetHandle());
        _destroyQueue.clear();
        for (Handle handle : queue)
        {
            Object* object = Resolve(handle);
            if (!object)
                continue; // already gone with a parent
            DestroyImmediate(*object);
        }
    }
}

void World::CompactLists()
{
    if (!_listsDirty)
        return;
    std::erase(_components, nullptr);
    std::erase_if(_objects, [](const auto& o) { return !o; });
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

    // 4. Start, then Update
    RunStarts();
    for (std::size_t i = 0, n = _components.size(); i < n; ++i)
    {
        Component* component = _components[i];
        if (component && component->_started && component->_onEnableCalled)
            component->Update();
    }

    // 5. Routines, delayed calls, tweens
    ResumeRoutines(false);
    FireInvokes();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i].system->OnAfterUpdate();

    // 6. LateUpdate
    for (std::size_t i = 0, n = _components.size(); i < n; ++i)
    {
        Component* component = _components[i];
        if (component && component->_started && component->_onEnableCalled)
            component->LateUpdate();
    }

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
}

void World::RunPhysicsSteps()
{
    _accumulator += _time.DeltaTime;
    int steps = 0;
    // A tiny tolerance keeps a frame of exactly one step from being lost to rounding.
    while (_time.FixedDeltaTime > 0.0f && _accumulator + 1e-7 >= _time.FixedDeltaTime)
    {
        if (steps == _time.MaxPhysicsStepsPerFrame)
        {
            _accumulator = 0.0; // too far behind: drop the backlog rather than spiral
            break;
        }
        _time.InFixedStep = true;
        const float step = _time.FixedDeltaTime;
        for (std::size_t i = 0, n = _components.size(); i < n; ++i)
        {
            Component* component = _components[i];
            if (component && component->_started && component->_onEnableCalled)
                component->FixedUpdate();
        }
        for (std::size_t i = 0; i < _systems.size(); ++i)
            _systems[i].system->OnPhysicsStep(step);
        _time.FixedTime += step;
        _accumulator -= step;
        _time.InFixedStep = false;
        ++steps;
    }
    if (_accumulator < 0.0)
        _accumulator = 0.0;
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

void Routine::await_suspend(Handle parent)
{
    World* world = parent.promise().world;
    world->AwaitChild(parent.promise().id, std::move(*this));
}

void detail::RoutineAwait::await_suspend(Routine::Handle handle) const
{
    handle.promise().world->SuspendRoutine(handle.promise().id, wait, seconds);
}

RoutineId World::StartRoutine(Component& owner, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    const std::uint64_t id = _nextRoutineId++;
    handle.promise().world = this;
    handle.promise().id = RoutineId{id};
    RoutineEntry entry;
    entry.handle = handle;
    entry.owner = owner.GetHandle();
    entry.frame = _time.FrameCount;
    _routines.emplace(id, entry);
    if (!owner.GetGameObject().ActiveInHierarchy())
    {
        KillRoutine(id); // like a routine started on an inactive object: it never runs
        return {};
    }
    ResumeRoutine(id);
    return RoutineId{id};
}

void World::SuspendRoutine(RoutineId id, RoutineWait wait, double seconds)
{
    auto found = _routines.find(id.value);
    TETHER_ASSERT(found != _routines.end(), "routine awaits must happen inside a routine started by StartRoutine");
    RoutineEntry& entry = found->second;
    entry.wait = wait;
    entry.frame = _time.FrameCount;
    if (wait == RoutineWait::ScaledSeconds)
        entry.due = _time.ScaledTime + seconds;
    else if (wait == RoutineWait::RealSeconds)
        entry.due = _time.UnscaledTime + seconds;
}

void World::AwaitChild(RoutineId parent, Routine child)
{
    auto found = _routines.find(parent.value);
    TETHER_ASSERT(found != _routines.end(), "co_await of a Routine must happen inside a started routine");
    auto* owner = static_cast<Component*>(Resolve(found->second.owner));
    found->second.wait = RoutineWait::Child;
    found->second.frame = _time.FrameCount;
    found->second.child = 0;
    if (!owner)
        return;
    const RoutineId childId = StartRoutine(*owner, std::move(child));
    // StartRoutine may have touched the map; look the parent up again.
    auto again = _routines.find(parent.value);
    if (again != _routines.end())
        again->second.child = childId.value;
}

void World::ResumeRoutine(std::uint64_t id)
{
    auto found = _routines.find(id);
    if (found == _routines.end())
        return;
    RoutineEntry& entry = found->second;
    auto* owner = static_cast<Component*>(Resolve(entry.owner));
    if (!owner || !owner->GetGameObject().ActiveInHierarchy())
    {
        KillRoutine(id);
        return;
    }
    entry.wait = RoutineWait::Running;
    entry.running = true;
    Routine::Handle handle = entry.handle;
    handle.resume();
    auto after = _routines.find(id);
    if (after == _routines.end())
        return;
    after->second.running = false;
    if (after->second.killed || handle.done())
    {
        handle.destroy();
        _routines.erase(after);
    }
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
    Routine::Handle handle = found->second.handle;
    _routines.erase(found);
    handle.destroy();
}

void World::StopRoutine(RoutineId id) { KillRoutine(id.value); }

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
    std::vector<std::uint64_t> ready;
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
                due = !_routines.contains(entry.child);
                break;
            case RoutineWait::Running:
                break;
        }
        if (due)
            ready.push_back(id);
    }
    // Each ready routine resumes once; one stopped by an earlier one in this pass is simply gone.
    for (std::uint64_t id : ready)
        ResumeRoutine(id);
}

// ---- Delayed calls ----

void World::Invoke(Component& owner, std::string_view method, float seconds)
{
    _invokes.push_back(InvokeEntry{owner.GetHandle(), std::string(method), _time.ScaledTime + seconds, ++_invokeSequence});
}

void World::CancelInvoke(const Component& owner, std::string_view method)
{
    std::erase_if(_invokes, [&](const InvokeEntry& e)
                  { return e.owner == owner.GetHandle() && (method.empty() || e.method == method); });
}

bool World::IsInvoking(const Component& owner, std::string_view method) const
{
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const InvokeEntry& e)
                       { return e.owner == owner.GetHandle() && (method.empty() || e.method == method); });
}

void World::FireInvokes()
{
    std::vector<InvokeEntry> due;
    for (const InvokeEntry& entry : _invokes)
        if (entry.due <= _time.ScaledTime)
            due.push_back(entry);
    if (due.empty())
        return;
    std::erase_if(_invokes, [&](const InvokeEntry& e) { return e.due <= _time.ScaledTime; });
    std::sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b)
              { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; });
    for (const InvokeEntry& entry : due)
    {
        auto* owner = static_cast<Component*>(Resolve(entry.owner));
        if (!owner || !owner->GetGameObject().ActiveInHierarchy())
            continue;
        InvokeMethod(*owner, entry.method);
    }
}
} // namespace tether
