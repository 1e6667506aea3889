#pragma once
// The contents of settings/Layers.json as read from disk, before Layers turns them into its tables.
// Reading lives in the module's JSON translation unit (Resources.cpp) so that json.hpp stays there.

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

// Reads and checks the file (a path under the assets root). Throws LoadError.
LayerSettings ReadLayerSettings(const std::string& path);
} // namespace tether
