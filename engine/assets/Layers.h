#pragma once
// Layer names (32 of them, index = layer number) and the layer collision matrix of a World, read from the
// asset file settings/Layers.json under its assets root on first use:
//   {"layers": ["Default", "TransparentFX", ...], "ignoreCollisions": [["Player", "PlayerInput"], ...]}
// Layers not named are "". Pairs listed in ignoreCollisions do not collide (both directions).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tether
{
class World;
struct LayerSettings;

// The tables built from one settings file.
class LayerTable
{
public:
    static constexpr int kCount = 32;

    explicit LayerTable(const LayerSettings& settings);

    // -1 when no layer has this name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    bool Collides(int layerA, int layerB) const;
    // Bit mask of the layers that collide with `layer`.
    std::uint32_t CollisionMask(int layer) const;

private:
    std::array<std::string, kCount> _names;
    std::array<std::uint32_t, kCount> _masks{}; // bit b of _masks[a]: layer a collides with layer b
};

// The layer table of a World (its AssetLibrary's), read on first use. Throws LoadError on a bad file.
class Layers
{
public:
    static constexpr int kCount = LayerTable::kCount;

    static const LayerTable& Of(World& world);
    static int NameToLayer(World& world, std::string_view name) { return Of(world).NameToLayer(name); }
    static const std::string& LayerToName(World& world, int layer) { return Of(world).LayerToName(layer); }
    static bool Collides(World& world, int layerA, int layerB) { return Of(world).Collides(layerA, layerB); }
    static std::uint32_t CollisionMask(World& world, int layer) { return Of(world).CollisionMask(layer); }

    // Rereads the file (a test that rewrote it calls this). Throws LoadError.
    static void Reload(World& world);
};
} // namespace tether
