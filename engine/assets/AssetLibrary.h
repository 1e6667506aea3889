#pragma once
// The assets of one World: the folder they are read from, the layer table read from that folder, and the
// inert templates loaded so far. Resources and Layers read and fill it; nothing else needs it.
//
// A World starts with the process's default root (Resources::SetDefaultRoot, set once at start-up) and
// may be pointed at another folder (Resources::SetRoot), which rereads the layer table on next use.

#include "engine/assets/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tether
{
class GameObject;
namespace assets
{
class AssetReadAhead;
}

class AssetLibrary final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Assets;
    static constexpr const char* kLayersFile = "settings/Layers.json"; // the layer table, under the root
    explicit AssetLibrary(World& world);
    ~AssetLibrary() override;

    const std::filesystem::path& Root() const { return _root; }
    void SetRoot(std::filesystem::path root);

    // The layer table of settings/Layers.json under the root, read on first use. Throws LoadError.
    const LayerTable& Layers();
    void ReloadLayers();

    // Inert templates by name, as Resources::LoadTemplate loaded them.
    std::map<std::string, Ref<GameObject>, std::less<>>& Templates() { return _templates; }

    // Starts parsing these files under the root (and the templates they name) on a helper thread, for
    // the loads that read them later (assets::AssetReadAhead); replaces an earlier read-ahead. Without a
    // thread to spare, nothing is read ahead.
    void ReadAhead(std::vector<std::string> files);
    // The read-ahead of this root, if one was started; null otherwise.
    assets::AssetReadAhead* ReadAheadFiles() { return _readAhead.get(); }

private:
    std::filesystem::path _root;
    std::optional<LayerTable> _layers;
    std::map<std::string, Ref<GameObject>, std::less<>> _templates;
    std::unique_ptr<assets::AssetReadAhead> _readAhead;
};
} // namespace tether
