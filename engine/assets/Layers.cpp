/*
 * Turns checked layer settings into a name array and one 32-bit collision mask per layer, then
 * answers lookups from them. The Layers functions find the table through the World's AssetLibrary,
 * which also does the reloading. Numeric arguments are asserted to be 0 to 31 before they index or
 * shift, while an unknown name gives -1.
 */
#include "engine/assets/Layers.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/LayerSettings.h"
#include "engine/core/Assert.h"
#include "engine/core/World.h"

namespace tether
{
namespace
{
void CheckLayer(int layer)
{
    TETHER_ASSERT(layer >= 0 && layer < LayerTable::kCount, "layer numbers run from 0 to 31");
}
} // namespace

LayerTable::LayerTable(const LayerSettings& settings)
{
    for (std::size_t i = 0; i < settings.layers.size(); ++i)
        _names[i] = settings.layers[i];
    _masks.fill(0xFFFFFFFFu);
    for (const auto& [first, second] : settings.ignoreCollisions)
    {
        // ReadLayerSettings has checked that both names exist.
        const int a = NameToLayer(first);
        const int b = NameToLayer(second);
        // Both sides are cleared so that Collides gives the same answer in either order: ignoring
        // layers 2 and 5 clears bit 5 of _masks[2] and bit 2 of _masks[5].
        _masks[static_cast<std::size_t>(a)] &= ~(1u << b);
        _masks[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
}

int LayerTable::NameToLayer(std::string_view name) const
{
    // Unnamed slots hold "", so an empty query would otherwise match the first of them.
    if (name.empty())
        return -1;
    for (int i = 0; i < kCount; ++i)
        if (_names[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const
{
    CheckLayer(layer);
    return _names[static_cast<std::size_t>(layer)];
}

bool LayerTable::Collides(int layerA, int layerB) const
{
    CheckLayer(layerA);
    CheckLayer(layerB);
    return (_masks[static_cast<std::size_t>(layerA)] >> layerB) & 1u;
}

std::uint32_t LayerTable::CollisionMask(int layer) const
{
    CheckLayer(layer);
    return _masks[static_cast<std::size_t>(layer)];
}

const LayerTable& Layers::Of(World& world)
{
    return world.GetSystem<AssetLibrary>().Layers();
}

void Layers::Reload(World& world)
{
    world.GetSystem<AssetLibrary>().ReloadLayers();
}
} // namespace tether
