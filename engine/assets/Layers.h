#pragma once
// Layer names (32 of them, index = layer number) and the layer collision matrix, read from the asset
// file settings/Layers.json under the assets root on first use:
//   {"layers": ["Default", "TransparentFX", ...], "ignoreCollisions": [["Player", "PlayerInput"], ...]}
// Layers not named are "". Pairs listed in ignoreCollisions do not collide (both directions).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tether
{
class Layers
{
public:
    static constexpr int kCount = 32;

    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static bool Collides(int layerA, int layerB);
    // Bit mask of the layers that collide with `layer`.
    static std::uint32_t CollisionMask(int layer);

    // Reloads from the current assets root (tests that change the root call it). Throws LoadError.
    static void Reload();

private:
    static void EnsureLoaded();
};
} // namespace tether
