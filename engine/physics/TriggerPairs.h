#pragma once
// Internal to engine/physics: the trigger pairs touching after the last step, and the OnTriggerEnter,
// OnTriggerStay and OnTriggerExit calls that follow from them.
//
// A pair touches when Bullet's narrowphase has a contact point at a negative distance between a trigger and
// another collider. Each step's pairs are compared with the last step's: new ones enter, kept ones stay,
// missing ones exit (an exit only follows an enter that went out). Pairs go in the order the colliders
// were enabled, the earlier one's side first.

#include "engine/core/Ref.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace tether
{
class Collider;
class Component;
class Rigidbody;
class World;
struct BodyRegistry;
struct ColliderSlot;
struct DeafToStay;
class TriggerDispatcher;

class TriggerPairs
{
public:
    TriggerPairs(World& world, const BodyRegistry& registry) : _world(world), _registry(registry) {}

    // No pair touches now.
    bool Empty() const { return _pairs.empty(); }
    // After a step: finds the pairs touching now and calls enter, stay and exit for them.
    void Update(const TriggerDispatcher& dispatcher);
    // A collider is going away (switched off, deactivated or destroyed) while both sides are still alive:
    // its pairs end now, with OnTriggerExit to the side that stays, and to its own side only when the
    // collider alone was switched off. `body` is the body it was part of. A World going away tells no one.
    void EndPairsOf(Collider& collider, Rigidbody* body);

private:
    struct Pair
    {
        std::uint64_t orderA = 0, orderB = 0; // registration order of the colliders; orderA < orderB
        Handle a, b;                          // the colliders
        const ColliderSlot* slotA = nullptr;  // their slots at the scan: a lookup kept, checked before use
        const ColliderSlot* slotB = nullptr;
        bool entered = false; // its enter went out: only then does an exit follow
        bool operator<(const Pair& o) const
        {
            return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB;
        }
        bool SameAs(const Pair& o) const { return orderA == o.orderA && orderB == o.orderB; }
    };
    enum class Phase
    {
        Enter,
        Stay,
        Exit
    };
    struct Event
    {
        Phase phase;
        Pair pair;
    };

    void Scan(const TriggerDispatcher& dispatcher);
    void Deliver();
    // Calls the phase's callback on the enabled components of self's object (and of its body's object).
    // False when none of them has that callback: then nothing was called.
    // deaf: for a stay, where to note that no one heard it (the side's slot), or null.
    bool DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other, Phase phase,
                     DeafToStay* deaf = nullptr);
    // A side's collider: from the slot it had at the scan while that registration lasts (a registered
    // collider is alive), else by its handle (it may be alive and switched off); nullptr once destroyed.
    Collider* SideCollider(Handle handle, const ColliderSlot* slot, std::uint64_t order) const;
    // Collider::AttachedRigidbody, straight from the registry for a placed collider (from `slot` while
    // that is the collider's).
    Rigidbody* BodyOf(const Collider& collider, const ColliderSlot* slot) const;
    static bool Hears(const Component& component, Phase phase);
    bool PairCurrent(const Pair& pair) const;

    World& _world;
    const BodyRegistry& _registry;
    std::vector<Pair> _pairs;                     // touching pairs after the last step, sorted
    std::vector<Pair> _newPairs;                  // scratch
    std::vector<Event> _events;                   // scratch
    std::deque<std::vector<Handle>> _targetStack; // scratch per delivery depth (stable when it grows)
    int _deliveryDepth = 0;
    bool _pairsCut = false; // EndPairsOf ran since the last scan: a pair of this step may have gone
};
} // namespace tether
