#pragma once
// How a surface looks: a base colour, an optional pattern drawn over it (so that special areas read by
// pattern as well as by colour) and a gloss. Every renderer holds its own Material by value: changing one
// renderer's colour (the rope's stretch tint, a wall's flash) never touches another renderer, and a copy of
// a template starts with the template's values.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace tether
{
// Stripes: diagonal bands; Dots: a grid of round spots; Chevrons: stacked upward arrows.
TETHER_ENUM(MaterialPattern, std::int32_t, None, Stripes, Dots, Chevrons)

struct Material
{
    glm::vec4 Color{1.0f, 1.0f, 1.0f, 1.0f}; // RGBA 0..1 as displayed; meshes are opaque (alpha unused)
    MaterialPattern Pattern = MaterialPattern::None;
    glm::vec4 PatternColor{1.0f, 1.0f, 1.0f, 0.55f}; // RGB of the pattern; alpha = how strongly it covers
    float PatternScale = 0.6f;                       // world units per repeat of the pattern
    float Gloss = 0.25f;                             // 0 matte .. 1 shiny highlight

    static void Describe(Fields<Material>& fields);
};

// The common part of everything drawn with a Material (meshes and ropes). Not a component on its own:
// a Ref<MaterialRenderer> holds either kind, as code that only tints a renderer needs.
class MaterialRenderer : public Component
{
public:
    tether::Material Material;
    // Spheres cast soft shadows and contact shade on what lies around them (the four nearest the middle of
    // the view, where the camera keeps the balls); other shapes and ropes do not.
    bool CastShadow = true;

    // The colour of this renderer's own material copy.
    const glm::vec4& MaterialColor() const { return Material.Color; }
    void SetMaterialColor(const glm::vec4& color) { Material.Color = color; }

    static void Describe(Fields<MaterialRenderer>& fields);
};
} // namespace tether
