#pragma once
// The contents of settings/Layers.json as read from disk, before LayerTable turns them into its tables.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tether
{
namespace assets
{
class AssetReadAhead;
}

struct LayerSettings
{
    std::vector<std::string> layers;                                   // index = layer number, at most 32
    std::vector<std::pair<std::string, std::string>> ignoreCollisions; // pairs of layer names
};

// Reads and checks root/relative (taking it from readAhead when that has it). Throws LoadError.
LayerSettings ReadLayerSettings(const std::filesystem::path& root, const std::string& relative,
                                assets::AssetReadAhead* readAhead = nullptr);
} // namespace tether
