#include "engine/assets/AssetLibrary.h"

#include "engine/assets/LayerSettings.h"
#include "engine/assets/Resources.h"

namespace tether
{
namespace
{
constexpr const char* kLayersFile = "settings/Layers.json";
} // namespace

AssetLibrary::AssetLibrary(World&) : _root(Resources::DefaultRoot()) {}

void AssetLibrary::SetRoot(std::filesystem::path root)
{
    _root = std::move(root);
    _layers.reset();
}

const LayerTable& AssetLibrary::Layers()
{
    if (!_layers)
        ReloadLayers();
    return *_layers;
}

void AssetLibrary::ReloadLayers()
{
    _layers = LayerTable(ReadLayerSettings(_root, kLayersFile));
}
} // namespace tether
