/*
 * Lists a surface's look and its renderer's settings as fields, pairing each name with a member
 * pointer.
 */
#include "engine/render/Material.h"

namespace tether
{
void Material::Describe(Fields<Material>& fields)
{
    fields.Add("Color", &Material::Color);
    fields.Add("Pattern", &Material::Pattern);
    fields.Add("PatternColor", &Material::PatternColor);
    fields.Add("PatternScale", &Material::PatternScale);
    fields.Add("Gloss", &Material::Gloss);
}

void MaterialRenderer::Describe(Fields<MaterialRenderer>& fields)
{
    // Within this class the name Material finds the data member, which hides the struct
    // tether::Material.
    fields.Add("Material", &MaterialRenderer::Material);
    fields.Add("CastShadow", &MaterialRenderer::CastShadow);
}
} // namespace tether
