#pragma once
// The base of every behaviour. Entry points are virtual and empty; the World calls them in the order of
// World.h. A component lives on one GameObject, which owns it.
//
// Every concrete component names itself once with TETHER_COMPONENT(Name); the name is what scenes use.

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tether
{
class Collider;
class GameObject;
class Transform;
class Routine;
struct RoutineId;

#define TETHER_COMPONENT(Name)                                                                               \
public:                                                                                                      \
    static constexpr std::string_view kTypeName = #Name;                                                     \
    std::string_view TypeName() const override                                                               \
    {                                                                                                        \
        return kTypeName;                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:

class Component : public Object
{
public:
    Component() = default;
    ~Component() override = default;

    virtual std::string_view TypeName() const = 0;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& GetName() const;

    // Enabled is the component's own switch; it runs only when also active in the hierarchy.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // False once the base trigger callback ran: the component has no such callback.
    bool HearsTriggerEnter() const { return !_noTriggerEnter; }
    bool HearsTriggerStay() const { return !_noTriggerStay; }
    bool HearsTriggerExit() const { return !_noTriggerExit; }

    // ---- Resting ----
    // A component whose Update (or FixedUpdate, LateUpdate) has nothing to do for a while, such as a panel
    // waiting to be shown or a cue waiting for its trigger, can rest from that pass: the World stops calling
    // the entry point until the component is woken, which puts it back in its creation-order place (a wake
    // during the pass, from a component that comes earlier, runs it in that pass, as an enable would).
    // Resting outlasts disabling and enabling; it is the component's own choice, made with SetResting(pass,
    // true) and undone with SetResting(pass, false), both cheap enough to call on every change of state.
    enum class Pass : std::uint8_t
    {
        FixedUpdate,
        Update,
        LateUpdate,
    };
    void SetResting(Pass pass, bool resting);
    bool IsResting(Pass pass) const { return _restingPasses & PassBit(pass); }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // ---- Routines and delayed calls (end with this component's object: deactivated or destroyed) ----
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls the described method Name after `seconds` of scaled time.
    void Invoke(std::string_view method, float seconds);
    // Calls Name after `delay` (0: at once, inside this call), then every `interval` seconds, all scaled.
    void InvokeRepeating(std::string_view method, float delay, float interval);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // ---- Entry points ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame and per-step entry points: the base versions mark the component as not having
    // them, so the World stops calling them (an override must not call the base version).
    virtual void Update() { _lackedPasses |= PassBit(Pass::Update); }
    virtual void FixedUpdate() { _lackedPasses |= PassBit(Pass::FixedUpdate); }
    virtual void LateUpdate() { _lackedPasses |= PassBit(Pass::LateUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The trigger callbacks: likewise, the base versions mark the component as deaf to that call, and
    // deliveries pass it by from then on (HearsTrigger*).
    virtual void OnTriggerEnter(Collider& /*other*/) { _noTriggerEnter = true; }
    virtual void OnTriggerStay(Collider& /*other*/) { _noTriggerStay = true; }
    virtual void OnTriggerExit(Collider& /*other*/) { _noTriggerExit = true; }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awakened = false;
    bool _started = false;
    bool _startQueued = false;
    bool _onEnableCalled = false; // true between OnEnable and OnDisable
    bool _noTriggerEnter = false;
    bool _noTriggerStay = false;
    bool _noTriggerExit = false;
    // Per pass, one bit each (PassBit): passes whose base entry point ran (the component has no such entry
    // point), passes it rests from, and the World's pass lists it is on.
    std::uint8_t _lackedPasses = 0;
    std::uint8_t _restingPasses = 0;
    std::uint8_t _listedPasses = 0;
    std::uint64_t _order = 0;   // creation order, for update lists
    std::size_t _listIndex = 0; // position in the World's component list

    static constexpr std::uint8_t PassBit(Pass pass)
    {
        return static_cast<std::uint8_t>(1u << static_cast<int>(pass));
    }
};
} // namespace tether

#include "engine/core/GameObject.h"

namespace tether
{
template <class T> T* Component::GetComponent() const
{
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const
{
    return _gameObject->GetComponentInParent<T>();
}
} // namespace tether
