/*
 * Registers the group's three fields under the names by which reflection knows them.
 */
#include "engine/ui/CanvasGroup.h"

namespace tether
{
void CanvasGroup::Describe(Fields<CanvasGroup>& fields)
{
    fields.Add("Alpha", &CanvasGroup::Alpha);
    fields.Add("Interactable", &CanvasGroup::Interactable);
    fields.Add("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
}
} // namespace tether
