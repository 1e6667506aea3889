/*
 * Translates between layer names and mask bits through the world's Layers.
 */
#include "engine/physics/LayerMask.h"

#include "engine/assets/Layers.h"

namespace tether
{
LayerMask LayerMask::GetMask(World& world, std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    // Names on layers 0 and 3 give 1 | 8 = 9; repeats change nothing.
    for (std::string_view name : names)
        if (const int layer = Layers::NameToLayer(world, name); layer >= 0)
            mask |= 1u << layer;
    return LayerMask(mask);
}

int LayerMask::NameToLayer(World& world, std::string_view name)
{
    return Layers::NameToLayer(world, name);
}

std::string LayerMask::LayerToName(World& world, int layer)
{
    // An out-of-range index gives an empty string without asking Layers.
    if (layer < 0 || layer >= Layers::kCount)
        return {};
    return Layers::LayerToName(world, layer);
}
} // namespace tether
