#pragma once
// The contents of settings/Layers.json as read from disk, before LayerTable turns them into its tables.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tether
{
struct LayerSettings
{
    std::vector<std::string> layers;                                   // index = layer number, at most 32
    std::vector<std::pair<std::string, std::string>> ignoreCollisions; // pairs of layer names
};

// Reads and checks root/relative. Throws LoadError.
LayerSettings ReadLayerSettings(const std::filesystem::path& root, const std::string& relative);
} // namespace tether
