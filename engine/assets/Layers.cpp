#include "engine/assets/Layers.h"

#include "engine/assets/LayerSettings.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"

#include <filesystem>

namespace tether
{
namespace
{
constexpr const char* kLayersFile = "settings/Layers.json";

struct LayerTable
{
    bool loaded = false;
    std::filesystem::path root; // the assets root the table was read from
    std::array<std::string, Layers::kCount> names;
    std::array<std::uint32_t, Layers::kCount> masks{}; // bit b of masks[a]: layer a collides with layer b
};

LayerTable& Table()
{
    static LayerTable table;
    return table;
}

void CheckLayer(int layer)
{
    TETHER_ASSERT(layer >= 0 && layer < Layers::kCount, "layer numbers run from 0 to 31");
}
} // namespace

void Layers::Reload()
{
    const LayerSettings settings = ReadLayerSettings(kLayersFile);
    LayerTable fresh;
    for (std::size_t i = 0; i < settings.layers.size(); ++i)
        fresh.names[i] = settings.layers[i];
    fresh.masks.fill(0xFFFFFFFFu);
    for (const auto& [first, second] : settings.ignoreCollisions)
    {
        // ReadLayerSettings has checked that both names exist.
        const auto find = [&](const std::string& name)
        {
            for (int i = 0; i < kCount; ++i)
                if (fresh.names[static_cast<std::size_t>(i)] == name)
                    return i;
            return -1;
        };
        const int a = find(first);
        const int b = find(second);
        fresh.masks[static_cast<std::size_t>(a)] &= ~(1u << b);
        fresh.masks[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
    fresh.root = Resources::Root();
    fresh.loaded = true;
    Table() = std::move(fresh);
}

void Layers::EnsureLoaded()
{
    const LayerTable& table = Table();
    if (!table.loaded || table.root != Resources::Root())
        Reload();
}

int Layers::NameToLayer(std::string_view name)
{
    EnsureLoaded();
    if (name.empty())
        return -1;
    const LayerTable& table = Table();
    for (int i = 0; i < kCount; ++i)
        if (table.names[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer)
{
    CheckLayer(layer);
    EnsureLoaded();
    return Table().names[static_cast<std::size_t>(layer)];
}

bool Layers::Collides(int layerA, int layerB)
{
    CheckLayer(layerA);
    CheckLayer(layerB);
    EnsureLoaded();
    return (Table().masks[static_cast<std::size_t>(layerA)] >> layerB) & 1u;
}

std::uint32_t Layers::CollisionMask(int layer)
{
    CheckLayer(layer);
    EnsureLoaded();
    return Table().masks[static_cast<std::size_t>(layer)];
}
} // namespace tether
