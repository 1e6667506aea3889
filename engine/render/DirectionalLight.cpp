/*
 * Registers the light's fields by name, as they stand: Direction keeps its length here, and
 * DrawList::GatherView normalises it when gathering a frame.
 */
#include "engine/render/DirectionalLight.h"

namespace tether
{
void DirectionalLight::Describe(Fields<DirectionalLight>& fields)
{
    fields.Add("Direction", &DirectionalLight::Direction);
    fields.Add("Color", &DirectionalLight::Color);
    fields.Add("Intensity", &DirectionalLight::Intensity);
    fields.Add("Ambient", &DirectionalLight::Ambient);
    fields.Add("ShadowStrength", &DirectionalLight::ShadowStrength);
}
} // namespace tether
