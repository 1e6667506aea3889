#pragma once
// Bit masks of layers (bit n = layer n), built from the layer names of a World's settings/Layers.json.
//     const LayerMask walls = LayerMask::GetMask(world, "Wall", "Default");
// Unknown names add no bit. A LayerMask converts to the plain mask the physics queries take.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tether
{
class World;

struct LayerMask
{
    std::uint32_t Value = 0;

    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
    // Every layer but 2 ("Ignore Raycast"): what queries hit when no mask is given.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t value) : Value(value) {}
    constexpr operator std::uint32_t() const { return Value; }

    static LayerMask GetMask(World& world, std::initializer_list<std::string_view> names);
    template <class... Names> static LayerMask GetMask(World& world, const Names&... names)
    {
        return GetMask(world, {std::string_view(names)...});
    }
    // -1 when no layer has this name.
    static int NameToLayer(World& world, std::string_view name);
    static std::string LayerToName(World& world, int layer);

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (Value >> layer) & 1u; }
};
} // namespace tether
