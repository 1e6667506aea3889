#include "engine/assets/TemplateSpawner.h"

#include "engine/assets/Resources.h"
#include "engine/core/World.h"

namespace tether
{
void TemplateSpawner::Describe(Fields<TemplateSpawner>& fields)
{
    fields.Add("Template", &TemplateSpawner::Template);
}

void TemplateSpawner::Awake()
{
    // The template was checked when the scene was read; a missing one fails the load there.
    if (Template.IsSet())
        _spawned = &InstantiateTemplate(GetWorld(), Template, &GetTransform());
}
} // namespace tether
