/*
 * Exposes the OnEnabled hook as an authored field and invokes it from OnEnable.
 */
#include "engine/assets/EnableEvents.h"

namespace tether
{
void EnableEvents::Describe(Fields<EnableEvents>& fields)
{
    fields.Add("OnEnabled", &EnableEvents::OnEnabled);
}

void EnableEvents::OnEnable()
{
    OnEnabled.Invoke();
}
} // namespace tether
