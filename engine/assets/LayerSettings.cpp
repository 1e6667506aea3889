// Reading settings/Layers.json: the layer names and the pairs that do not collide.

#include "engine/assets/LayerSettings.h"

#include "engine/assets/AssetReadAhead.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/Layers.h"

#include <algorithm>

namespace tether
{
using namespace assets;

// The order of steps matters: every pair in ignoreCollisions is checked against settings.layers,
// so the names are read completely first.
LayerSettings ReadLayerSettings(const std::filesystem::path& root, const std::string& relative,
                                AssetReadAhead* readAhead)
{
    const AssetJson file = TakeOrReadAssetJson(readAhead, root, relative);
    const Json& json = file.json;
    Reader reader(file.shown, root);
    if (!json.is_object())
        reader.Expected("", "an object {\"layers\", \"ignoreCollisions\"}", json);
    // Refusing unknown keys turns a misspelt "ignoreCollisions" into an error; otherwise it would
    // read as absent and all layers would collide.
    for (const auto& [key, value] : json.items())
        if (key != "layers" && key != "ignoreCollisions")
            reader.Fail(Child("", key),
                        "unknown key " + Quoted(key) + " (expected layers, ignoreCollisions)");

    LayerSettings settings;
    const auto layers = json.find("layers");
    if (layers == json.end())
        reader.Fail("", "missing \"layers\"");
    // The index of a name becomes its layer number, and LayerTable copies the names into an array
    // of kCount entries, so a 33rd name would land past its end.
    if (!layers->is_array() || layers->size() > std::size_t(Layers::kCount))
        reader.Expected("/layers", "an array of at most 32 layer names", *layers);
    for (std::size_t i = 0; i < layers->size(); ++i)
    {
        const std::string at = Child("/layers", i);
        std::string name = ReadString(reader, (*layers)[i], at);
        // Empty names may repeat because they only hold a number open: ["Default", "", "Water"]
        // makes Water layer 2. Other names must be unique, since NameToLayer returns the first
        // match and a second one could not be reached by name.
        if (!name.empty() &&
            std::find(settings.layers.begin(), settings.layers.end(), name) != settings.layers.end())
            reader.Fail(at, "layer " + Quoted(name) + " is named twice");
        settings.layers.push_back(std::move(name));
    }

    const auto ignore = json.find("ignoreCollisions");
    // Without the key the list stays empty, which LayerTable turns into full masks.
    if (ignore == json.end())
        return settings;
    if (!ignore->is_array())
        reader.Expected("/ignoreCollisions", "an array of [layer, layer] pairs", *ignore);
    for (std::size_t i = 0; i < ignore->size(); ++i)
    {
        const Json& pair = (*ignore)[i];
        const std::string at = Child("/ignoreCollisions", i);
        if (!pair.is_array() || pair.size() != 2)
            reader.Expected(at, "a pair [layer, layer]", pair);
        std::string names[2];
        for (std::size_t side = 0; side < 2; ++side)
        {
            const std::string sideAt = Child(at, side);
            names[side] = ReadString(reader, pair[side], sideAt);
            // The empty name needs its own test: it may well be found in settings.layers as an
            // unnamed slot, yet NameToLayer answers -1 for it, which LayerTable would use as an
            // index.
            if (names[side].empty() || std::find(settings.layers.begin(), settings.layers.end(),
                                                 names[side]) == settings.layers.end())
                reader.Fail(sideAt, "unknown layer " + Quoted(names[side]));
        }
        settings.ignoreCollisions.emplace_back(names[0], names[1]);
    }
    return settings;
}
} // namespace tether
