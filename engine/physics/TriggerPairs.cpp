// TriggerPairs: this step's touching trigger pairs against the last step's, and the enter / stay / exit
// callbacks. Callbacks may destroy objects, switch colliders off or add forces: every call re-checks that
// both sides are still there.
//
// Index
//   ---- Pairs ----
//   ---- Delivery ----

#include "engine/physics/TriggerPairs.h"

#include "engine/core/World.h"
#include "engine/physics/BodyRegistry.h"

#include <algorithm>

namespace tether
{
namespace
{
// Every object has its Transform, so there is always a last component.
Handle LastComponent(const GameObject& object)
{
    return object.Components().back()->GetHandle();
}

const GameObject* BodyObjectOf(const GameObject& object, const Rigidbody* body)
{
    return body && &body->GetGameObject() != &object ? &body->GetGameObject() : nullptr;
}

// Whether deaf still holds for the side of self, given its body now.
bool StillDeaf(const DeafToStay& deaf, const Collider& self, const Rigidbody* selfBody)
{
    const GameObject& object = self.GetGameObject();
    const GameObject* bodyObject = BodyObjectOf(object, selfBody);
    return deaf.known && deaf.bodyObject == bodyObject && deaf.objectLast == LastComponent(object) &&
           (!bodyObject || deaf.bodyLast == LastComponent(*bodyObject));
}
} // namespace

// ---- Pairs ----

void TriggerPairs::Update(const TriggerDispatcher& dispatcher)
{
    Scan(dispatcher);
    Deliver();
}

void TriggerPairs::Scan(const TriggerDispatcher& dispatcher)
{
    // Only the manifolds with a trigger, in no particular order: the pairs are sorted below.
    _newPairs.clear();
    for (const btPersistentManifold* manifold : dispatcher.TriggerManifolds())
    {
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        for (int k = 0, n = manifold->getNumContacts(); k < n; ++k)
        {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            if (point.getDistance() >= 0)
                continue;
            const ColliderSlot* s0 = _registry.ColliderSlotAt(object0, point.m_index0);
            const ColliderSlot* s1 = _registry.ColliderSlotAt(object1, point.m_index1);
            if (!s0 || !s1)
                continue;
            Pair pair;
            pair.orderA = s0->order;
            pair.orderB = s1->order;
            pair.a = s0->collider->GetHandle();
            pair.b = s1->collider->GetHandle();
            pair.slotA = s0;
            pair.slotB = s1;
            if (pair.orderB < pair.orderA)
            {
                std::swap(pair.orderA, pair.orderB);
                std::swap(pair.a, pair.b);
                std::swap(pair.slotA, pair.slotB);
            }
            _newPairs.push_back(pair);
        }
    }
    if (_newPairs.size() > 1) // most steps have one touching pair, or none
    {
        std::sort(_newPairs.begin(), _newPairs.end());
        _newPairs.erase(std::unique(_newPairs.begin(), _newPairs.end(),
                                    [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                        _newPairs.end());
    }

    _events.clear();
    std::size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _newPairs.size())
    {
        if (j == _newPairs.size() || (i < _pairs.size() && _pairs[i] < _newPairs[j]))
            _events.push_back(Event{Phase::Exit, _pairs[i++]});
        else if (i == _pairs.size() || _newPairs[j] < _pairs[i])
            _events.push_back(Event{Phase::Enter, _newPairs[j++]});
        else
        {
            _newPairs[j].entered = _pairs[i].entered;
            _events.push_back(Event{Phase::Stay, _newPairs[j++]});
            ++i;
        }
    }
    _pairs.swap(_newPairs);
    _pairsCut = false;
}

bool TriggerPairs::PairCurrent(const Pair& pair) const
{
    return std::binary_search(_pairs.begin(), _pairs.end(), pair);
}

void TriggerPairs::EndPairsOf(Collider& collider, Rigidbody* body)
{
    const Handle self = collider.GetHandle();
    _pairsCut = true;
    if (_world.IsTearingDown())
    {
        std::erase_if(_pairs, [&](const Pair& p) { return p.a == self || p.b == self; });
        return;
    }
    std::vector<Pair> gone;
    for (const Pair& pair : _pairs)
        if ((pair.a == self || pair.b == self) && pair.entered)
            gone.push_back(pair);
    std::erase_if(_pairs, [&](const Pair& p) { return p.a == self || p.b == self; });
    if (gone.empty())
        return;
    // Its own side hears of it only when the collider alone was switched off; an object going away
    // (deactivated or destroyed) is past listening.
    const bool ownSide = !collider.IsEnabled() && collider.GetGameObject().ActiveInHierarchy();
    for (const Pair& pair : gone)
    {
        const bool selfIsA = pair.a == self;
        const Handle otherHandle = selfIsA ? pair.b : pair.a;
        for (int side = 0; side < 2; ++side) // side a first, then side b, as for any event
        {
            Collider* other = _registry.LiveCollider(otherHandle);
            if (!other || !_registry.LiveCollider(self))
                break;
            if ((side == 0) == selfIsA)
            {
                if (ownSide)
                    DeliverSide(collider, body, *other, Phase::Exit);
            }
            else
            {
                DeliverSide(*other, other->AttachedRigidbody(), collider, Phase::Exit);
            }
        }
    }
}

// ---- Delivery ----

void TriggerPairs::Deliver()
{
    for (std::size_t e = 0; e < _events.size(); ++e)
    {
        const Event event = _events[e];
        if (event.phase == Phase::Exit && !event.pair.entered)
            continue; // its enter never went out
        if (event.phase == Phase::Enter)
        {
            // Marked first: a side leaving during its own enter still gets its exit.
            auto found = std::lower_bound(_pairs.begin(), _pairs.end(), event.pair);
            if (found != _pairs.end() && found->SameAs(event.pair))
                found->entered = true;
        }
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool called = true; // callbacks may have run since both sides were last found
        for (int side = 0; side < 2; ++side)
        {
            if (called)
            {
                a = SideCollider(event.pair.a, event.pair.slotA, event.pair.orderA);
                b = SideCollider(event.pair.b, event.pair.slotB, event.pair.orderB);
                if (!a || !b)
                    break;
                // Every pair of an enter or a stay is current until a callback ends one.
                if (event.phase != Phase::Exit && _pairsCut && !PairCurrent(event.pair))
                    break; // one side left during an earlier callback and has had its exit
            }
            Collider& self = side == 0 ? *a : *b;
            const ColliderSlot* slot = side == 0 ? event.pair.slotA : event.pair.slotB;
            // BodyOf, its common case here without the call: the side still in the slot of the scan.
            Rigidbody* selfBody =
                slot && slot->collider == &self && !slot->dirty
                    ? (slot->body >= 0 ? _registry.bodies[static_cast<std::size_t>(slot->body)].rb : nullptr)
                    : BodyOf(self, slot);
            // A stay to a side found deaf before is passed by at once (most stays are).
            DeafToStay* deaf =
                event.phase == Phase::Stay && slot && slot->collider == &self ? &slot->deafToStay : nullptr;
            bool delivered = false;
            if (!deaf || !StillDeaf(*deaf, self, selfBody))
                delivered = DeliverSide(self, selfBody, side == 0 ? *b : *a, event.phase, deaf);
            if (side == 0)
                called = delivered;
        }
    }
}

Collider* TriggerPairs::SideCollider(Handle handle, const ColliderSlot* slot, std::uint64_t order) const
{
    // A freed slot holds no collider, and a registration (a reused slot too) never repeats an order.
    if (slot && slot->collider && slot->order == order)
        return slot->collider;
    return _registry.LiveCollider(handle);
}

Rigidbody* TriggerPairs::BodyOf(const Collider& collider, const ColliderSlot* slot) const
{
    if (slot && slot->collider == &collider) // its slot now: as PlacedBody reads it
    {
        if (!slot->dirty)
            return slot->body >= 0 ? _registry.bodies[static_cast<std::size_t>(slot->body)].rb : nullptr;
    }
    else if (const std::optional<Rigidbody*> placed = _registry.PlacedBody(collider))
        return *placed;
    return collider.AttachedRigidbody();
}

bool TriggerPairs::Hears(const Component& component, Phase phase)
{
    switch (phase)
    {
        case Phase::Enter:
            return component.HearsTriggerEnter();
        case Phase::Stay:
            return component.HearsTriggerStay();
        case Phase::Exit:
            return component.HearsTriggerExit();
    }
    return true;
}

bool TriggerPairs::DeliverSide(Collider& self, Rigidbody* selfBody, Collider& other, Phase phase,
                               DeafToStay* deaf)
{
    // Components without this callback are passed by: calling them would only find that out again. Most
    // sides have none that hear, so they are looked for before anything is collected.
    const GameObject& object = self.GetGameObject();
    const GameObject* bodyObject = BodyObjectOf(object, selfBody);
    const auto hears = [phase](const GameObject& o)
    {
        const Transform* transform = &o.GetTransform();
        for (const auto& component : o.Components())
            if (component.get() != transform && Hears(*component, phase))
                return true;
        return false;
    };
    if (!hears(object) && !(bodyObject && hears(*bodyObject)))
    {
        if (deaf)
            *deaf = DeafToStay{true, bodyObject, LastComponent(object),
                               bodyObject ? LastComponent(*bodyObject) : Handle{}};
        return false;
    }
    if (deaf)
        deaf->known = false;

    if (static_cast<std::size_t>(_deliveryDepth) >= _targetStack.size())
        _targetStack.emplace_back();
    std::vector<Handle>& targets = _targetStack[static_cast<std::size_t>(_deliveryDepth)];
    targets.clear();
    const auto collect = [&targets, phase](const GameObject& o)
    {
        const Transform* transform = &o.GetTransform();
        for (const auto& component : o.Components())
            if (component.get() != transform && Hears(*component, phase))
                targets.push_back(component->GetHandle());
    };
    collect(object);
    if (bodyObject)
        collect(*bodyObject);

    const Handle otherHandle = other.GetHandle();
    ++_deliveryDepth;
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        auto* component = static_cast<Component*>(_world.Resolve(targets[i]));
        if (!component || !component->IsActiveAndEnabled())
            continue;
        Collider* argument = _registry.LiveCollider(otherHandle);
        if (!argument)
            break;
        switch (phase)
        {
            case Phase::Enter:
                component->OnTriggerEnter(*argument);
                break;
            case Phase::Stay:
                component->OnTriggerStay(*argument);
                break;
            case Phase::Exit:
                component->OnTriggerExit(*argument);
                break;
        }
    }
    --_deliveryDepth;
    return true;
}
} // namespace tether
