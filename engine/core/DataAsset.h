#pragma once
// Base of data assets (configuration): described classes made from a JSON file by the class name it
// gives. A data asset class is Described and names itself with static constexpr std::string_view
// kTypeName; its type is registered once, in the TypeRegistry, like a component's.

#include <string>

namespace tether
{
class DataAsset
{
public:
    virtual ~DataAsset() = default;
    // The asset's path relative to the assets root, e.g. "_Configuration/Gameplay.json".
    const std::string& AssetPath() const { return _assetPath; }

private:
    friend class Resources;
    std::string _assetPath;
};
} // namespace tether
