#include "engine/physics/TriggerEvents.h"

#include "engine/physics/Collider.h"

namespace tether
{
void TriggerEvents::Describe(Fields<TriggerEvents>& fields)
{
    fields.Add("Tag", &TriggerEvents::Tag);
    fields.Add("OnEnter", &TriggerEvents::OnEnter);
    fields.Add("Once", &TriggerEvents::Once);
}

void TriggerEvents::OnTriggerEnter(Collider& other)
{
    // The other side may be a child collider of a ball; the tag sits on the collider itself.
    if (other.Tag() != Tag || (Once && _fired))
        return;
    _fired = true;
    OnEnter.Invoke();
}
} // namespace tether
