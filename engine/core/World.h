#pragma once
// The World owns every GameObject (in generation-checked slots), the clocks, the random source, the
// messenger, the log and the frame systems, and runs the frame:
//
//   1. Time: unscaled += realDt; DeltaTime = min(realDt, MaximumDeltaTime) * TimeScale; scaled += DeltaTime.
//   2. Physics on scaled time: while the accumulator holds a whole FixedDeltaTime (at most 8 a frame):
//      every FixedUpdate, then each system's OnPhysicsStep (the Bullet step and trigger callbacks).
//      The accumulator counts steps, so changing TimeScale and FixedDeltaTime together keeps the steps
//      per real second constant, across the change too.
//   3. Input (systems' OnInput).
//   4. Start of components enabled since the last frame (in the order they were enabled), then Update of
//      every started component, in creation order.
//   5. Routines waiting a frame or some seconds resume; delayed calls fire; systems' OnAfterUpdate (tweens).
//   6. LateUpdate.
//   7. Render (systems' OnRender).
//   8. End of frame: requested destructions take effect (per object, children first: OnDisable of its
//      components, then their OnDestroy), then end-of-frame routines resume (what they destroy goes at
//      once too), then systems' OnEndOfFrame.
//
// A component takes part in Update, LateUpdate and FixedUpdate only once its Start has run, so one
// enabled during a frame starts in the next frame's step 4 and gets its first FixedUpdate after that. One
// resting from a pass (Component::SetResting) is passed over by it until woken.
// Entry points of one component never run after its OnDestroy; memory of destroyed objects is kept until
// the end of the frame, so a raw pointer held for the duration of a call stays safe to return through.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldSystem.h"
#include "engine/events/Messenger.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tether
{
class World
{
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::uint32_t Id() const { return _id; }
    // True while the destructor takes the objects down (their OnDisable/OnDestroy still run).
    bool IsTearingDown() const { return _tearingDown; }

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    // The share of a physics step the frames have run past the last step (0..1): drawing blends moving
    // bodies by it.
    float StepFraction() const { return static_cast<float>(_accumulator < 0.0 ? 0.0 : _accumulator); }
    Random& GetRandom() { return _random; }
    Messenger& GetMessenger() { return _messenger; }
    Log& GetLog() { return _log; }

    // ---- Systems ----
    template <class T> T& GetSystem()
    {
        if (T* found = FindSystem<T>())
            return *found;
        // The constructor may create other systems; this one takes its declared place once it exists.
        auto system = std::make_unique<T>(*this);
        return static_cast<T&>(AddSystem(SystemKey<T>(), SystemOrderOf<T>(), std::move(system)));
    }
    template <class T> T* FindSystem() const
    {
        const std::size_t key = SystemKey<T>();
        return key < _systemsByKey.size() ? static_cast<T*>(_systemsByKey[key]) : nullptr;
    }
    // Installs a specific implementation (a null renderer, a recording haptics backend...), in the place of
    // the one it replaces.
    template <class T> T& SetSystem(std::unique_ptr<T> system)
    {
        T& ref = *system;
        for (SystemEntry& entry : _systems)
            if (entry.key == SystemKey<T>())
            {
                entry.system = std::move(system);
                _systemsByKey[entry.key] = &ref;
                _hookListsValid = 0; // the new one may have other hooks
                ++_systemsVersion;
                return ref;
            }
        return static_cast<T&>(AddSystem(SystemKey<T>(), SystemOrderOf<T>(), std::move(system)));
    }

    // ---- Per-World state ----
    // One value of type T per World, made on first use and destroyed with the World: the state a type keeps
    // for each World (the game's singleton instances, configuration caches), apart from the frame systems
    // (it takes part in no frame step). Found in constant time by a per-type index.
    template <class T> T& Local()
    {
        const std::size_t index = LocalIndex<T>();
        if (index < _locals.size() && _locals[index]) [[likely]]
            return static_cast<LocalHolder<T>&>(*_locals[index]).value;
        return MakeLocal<T>(index);
    }

    // ---- Objects ----
    // A new active object (under parent, keeping its local pose at the origin).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // An object that does not run yet (loaders fill it in, then call Activate; templates stay inert).
    GameObject& CreateInertObject(std::string name, Transform* parent = nullptr);
    // Makes an inert tree live: Awake, then OnEnable, for each active component, in tree order.
    void Activate(GameObject& root);

    // A copy of source and everything under it. References inside the copy that point into the source
    // tree are remapped to the copy. With a position/rotation the copy's root is placed there in world
    // space; without, it keeps the source's local pose under the new parent. Awake and OnEnable of
    // its components run before this returns.
    GameObject& Instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // The copy of sourceComponent inside a copy of its object.
    template <class T> T& Instantiate(const T& sourceComponent, Transform* parent = nullptr)
    {
        return static_cast<T&>(InstantiateComponent(sourceComponent, parent));
    }

    // Takes effect at the end of the frame (or once `seconds` of scaled time have passed).
    void Destroy(Object& object, float seconds = 0.0f);
    void Destroy(Object* object, float seconds = 0.0f)
    {
        if (object)
            Destroy(*object, seconds);
    }
    // Takes effect now: OnDisable and OnDestroy run inside this call, and Refs to it read as absent.
    void DestroyImmediate(Object& object);

    // Roots marked so survive UnloadScene.
    void DontDestroyOnLoad(GameObject& object);
    // Destroys (at the end of the frame) every live root object that does not survive a scene change.
    void UnloadScene();

    // The first T on an active object, in creation order (and, given `accepts`, the first it accepts). An
    // object whose Destroy is pending is still found; one being swept, or an inert template, is not.
    template <class T> T* FindObjectOfType() const
    {
        return FindObjectOfType<T>([](const T&) { return true; });
    }
    template <class T, class Accepts> T* FindObjectOfType(Accepts accepts) const
    {
        if constexpr (kExactTypeSearch<T>)
        {
            for (Component* component : ComponentsOfType(typeid(T)))
                if (IsFindable(*component) && accepts(*static_cast<T*>(component)))
                    return static_cast<T*>(component);
        }
        else
        {
            for (Component* component : _components)
                if (component && IsFindable(*component))
                    if (T* found = dynamic_cast<T*>(component); found && accepts(*found))
                        return found;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const
    {
        std::vector<T*> found;
        if constexpr (kExactTypeSearch<T>)
        {
            for (Component* component : ComponentsOfType(typeid(T)))
                if (IsFindable(*component))
                    found.push_back(static_cast<T*>(component));
        }
        else
        {
            for (Component* component : _components)
                if (component && IsFindable(*component))
                    if (T* t = dynamic_cast<T*>(component))
                        found.push_back(t);
        }
        return found;
    }
    // A live root object by name, or a descendant by "Root/Child/Grandchild".
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> RootObjects() const;

    // ---- The frame ----
    void Frame(float realDeltaTime);
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // ---- Routines and delayed calls (Component forwards here) ----
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(const Component& owner);
    bool IsRoutineRunning(RoutineId id) const { return _routines.contains(id.value); }
    void Invoke(Component& owner, std::string_view method, float seconds);
    // A repeating timer: method after `delay` scaled seconds (exactly 0: inside this call), then every
    // `interval` scaled seconds until cancelled by name. At most one firing per frame; missed beats are
    // skipped, so the rhythm stays on the grid of the first firing.
    void InvokeRepeating(Component& owner, std::string_view method, float delay, float interval);
    void CancelInvoke(const Component& owner, std::string_view method); // "" cancels all of owner's
    bool IsInvoking(const Component& owner, std::string_view method) const;

    // Internal hooks used by GameObject, Component, Transform and Routine.
    Component& AttachComponent(GameObject& object, std::unique_ptr<Component> component);
    void OnParentChanged(GameObject& object);
    void SetObjectActive(GameObject& object, bool active);
    void SetComponentEnabled(Component& component, bool enabled);
    // Puts a component on the pass lists it now belongs to and takes it off the others (after a start, an
    // enable or disable, a change of resting, or once its base entry point ran).
    void RefreshRunnable(Component& component);
    void SuspendRoutine(RoutineId id, RoutineWait wait, double seconds);
    bool AwaitChild(RoutineId parent, Routine child); // false when the child finished at once

    Object* Resolve(Handle handle) const
    {
        if (handle.world != _id || handle.slot >= _slots.size())
            return nullptr;
        const Slot& slot = _slots[handle.slot];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    static World* FromId(std::uint32_t id);

private:
    using Slot = detail::ObjectSlot;
    // Small numbers per type, the same in every World, handed out on first use (thread-safe), counted
    // apart for system types and for the types of per-World values: dense places in a World's tables.
    enum class TypeFamily
    {
        System,
        Local,
    };
    static std::size_t NextTypeIndex(TypeFamily family);
    // A system type's place in _systemsByKey, so that finding a system is one index (systems are looked up
    // on every body read and every query).
    template <class T> static std::size_t SystemKey()
    {
        static const std::size_t key = NextTypeIndex(TypeFamily::System);
        return key;
    }
    struct SystemEntry
    {
        std::size_t key;
        SystemOrder order;
        std::unique_ptr<WorldSystem> system;
    };
    WorldSystem& AddSystem(std::size_t key, SystemOrder order, std::unique_ptr<WorldSystem> system);
    struct LocalBase
    {
        virtual ~LocalBase() = default;
    };
    template <class T> struct LocalHolder final : LocalBase
    {
        T value{};
    };
    // The first use of a per-World value, apart from the lookup, which stays small.
    template <class T> [[gnu::noinline]] T& MakeLocal(std::size_t index)
    {
        if (index >= _locals.size())
            _locals.resize(index + 1);
        _locals[index] = std::make_unique<LocalHolder<T>>();
        return static_cast<LocalHolder<T>&>(*_locals[index]).value;
    }
    // A per-World value type's place in _locals.
    template <class T> static std::size_t LocalIndex()
    {
        static const std::size_t index = NextTypeIndex(TypeFamily::Local);
        return index;
    }
    // One frame hook (`which`) of every system that has it, in their order; the hook is fixed where it is
    // called, so each call is a plain virtual one.
    template <auto hook, WorldSystem::Hook which, class... Args> void CallSystems(Args... args);
    struct HookEntry
    {
        WorldSystem* system = nullptr;
        std::size_t key = 0; // its SystemKey, which finds its place in _systems
    };
    void RebuildHookList(WorldSystem::Hook which);
    struct RoutineEntry
    {
        Routine::Handle handle;
        Handle owner;
        RoutineWait wait = RoutineWait::Running;
        std::int64_t frame = 0;    // frame in which it last suspended
        double due = 0.0;          // for the seconds waits
        std::uint64_t child = 0;   // the routine this one awaits
        std::uint64_t parent = 0;  // the routine awaiting this one
        std::uint64_t resumes = 0; // how many times it has been resumed
        bool running = false;
        bool killed = false;
    };
    struct InvokeEntry
    {
        Handle owner;
        std::string method;
        double due = 0.0;
        std::uint64_t sequence = 0;
        double interval = 0.0; // seconds between firings of a repeating timer; 0: fires once
    };
    struct TimedDestroy
    {
        Handle target;
        double due = 0.0;
    };

    Handle AllocateSlot(Object& object);
    void FreeSlot(Handle handle);
    GameObject& NewObject(std::string name, Transform* parent, bool inert);
    using CloneMap = std::map<const Object*, Object*>;
    GameObject& InstantiateImpl(const GameObject& source, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation, CloneMap& clones);
    Component& InstantiateComponent(const Component& source, Transform* parent);
    GameObject& CloneTree(const GameObject& source, CloneMap& clones);
    bool IsFindable(const Component& component) const;
    // A final component type has no subtypes: its components are exactly those of that dynamic type.
    template <class T>
    static constexpr bool kExactTypeSearch = std::is_final_v<T>&& std::is_base_of_v<Component, T>;
    // The non-Transform components of exactly this type, in creation order.
    const std::vector<Component*>& ComponentsOfType(const std::type_info& type) const;
    void IndexByType(Component& component);

    void RefreshActive(GameObject& object, bool parentActive);
    void CollectActiveChanges(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void EndOwnedWork(GameObject& object);

    // The components a frame pass calls, one list per pass (FixedUpdate, Update, LateUpdate), in creation
    // order: those started and enabled, neither resting from the pass nor found without its entry point.
    // Kept so as things change (RefreshRunnable), so that a pass only calls.
    enum Phase : int
    {
        kFixedPhase,
        kUpdatePhase,
        kLatePhase,
        kPhaseCount
    };
    struct RunEntry
    {
        std::uint64_t order = 0; // the component's creation order, which sorts the list
        Component* component = nullptr;
    };
    void Unlist(int phase, Component& component);
    // One pass, made for each phase so that its entry point and mark are fixed where they are called.
    template <Phase P> void RunPhase();

    void RunPhysicsSteps();
    void RunStarts();
    void ResumeRoutines(bool endOfFrame);
    void ResumeRoutine(std::uint64_t id);
    void KillRoutine(std::uint64_t id);
    void FireInvokes();
    void SweepDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyChildrenNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Release(Object& object);
    void CompactLists();

    std::uint32_t _id = 0;
    Time _time;
    Random _random;
    Messenger _messenger;
    Log _log;

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::unique_ptr<GameObject>> _objects; // owning, in creation order (null once swept)
    std::vector<Component*> _components;               // non-Transform components, creation order
    std::unordered_map<std::type_index, std::vector<Component*>> _componentsByType; // the same, by type
    std::vector<Component*> _startQueue;
    std::vector<Handle> _destroyQueue;
    // Swept objects and components, freed at the end of the frame: a caller up the stack (an Update that
    // destroyed its own object) may still be returning through them.
    std::vector<std::unique_ptr<GameObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    std::vector<TimedDestroy> _timedDestroys;
    std::vector<RunEntry> _runLists[kPhaseCount];
    // Counts the changes of each list, so that a pass notices those made during a call.
    std::uint64_t _runChanges[kPhaseCount] = {};
    std::uint64_t _componentOrder = 0;
    bool _listsDirty = false;

    std::map<std::uint64_t, RoutineEntry> _routines;
    std::uint64_t _nextRoutineId = 1;
    // What the last look over the routines found waiting, so that a pass in which none can be due skips
    // the look. Any change to a routine (start, wait, resume, end) sets _routinesChanged: the next pass
    // looks again.
    struct RoutineOutlook
    {
        bool endOfFrame = false; // one waits for the end of the frame
        bool nextFrame = false;  // one waits for the next frame
        double scaledDue = 0.0;  // the earliest due of those waiting scaled seconds (infinity: none)
        double realDue = 0.0;    // the same for real seconds
    };
    RoutineOutlook _routineOutlook;
    bool _routinesChanged = true;
    std::vector<InvokeEntry> _invokes;
    std::uint64_t _invokeSequence = 0;

    double _accumulator = 0.0;         // physics steps owed, in steps (not seconds)
    std::vector<SystemEntry> _systems; // in SystemOrder, then creation order
    // Per frame hook: the systems that have it, in their order, and (bit WorldSystem::BitOf) whether that
    // list is up to date. The version counts systems created or installed and lists rebuilt, which a pass
    // notices mid-way.
    std::vector<HookEntry> _hookSystems[WorldSystem::kHookCount];
    std::uint8_t _hookListsValid = 0;
    std::uint64_t _systemsVersion = 0;
    std::vector<WorldSystem*> _systemsByKey;         // the same systems by SystemKey; null where absent
    std::vector<std::unique_ptr<LocalBase>> _locals; // by LocalIndex; null until first used
    bool _tearingDown = false;
};
} // namespace tether
