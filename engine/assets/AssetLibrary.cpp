#include "engine/assets/AssetLibrary.h"

#include "engine/assets/AssetReadAhead.h"
#include "engine/assets/LayerSettings.h"
#include "engine/assets/Resources.h"

#include <system_error>

namespace tether
{
AssetLibrary::AssetLibrary(World&) : _root(Resources::DefaultRoot()) {}

AssetLibrary::~AssetLibrary() = default;

void AssetLibrary::SetRoot(std::filesystem::path root)
{
    _root = std::move(root);
    _layers.reset();
    _readAhead.reset(); // files of the old root
}

void AssetLibrary::ReadAhead(std::vector<std::string> files)
{
    _readAhead.reset();
    try
    {
        _readAhead = std::make_unique<assets::AssetReadAhead>(_root, std::move(files));
    }
    catch (const std::system_error&)
    {
        // No thread to spare: every load reads its own file, as it would have without a read-ahead.
    }
}

const LayerTable& AssetLibrary::Layers()
{
    if (!_layers)
        ReloadLayers();
    return *_layers;
}

void AssetLibrary::ReloadLayers()
{
    _layers = LayerTable(ReadLayerSettings(_root, kLayersFile, _readAhead.get()));
}
} // namespace tether
