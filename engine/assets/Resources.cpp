// Resources: the assets root of each World, scenes and templates, and data assets.
//
// Index
//   ---- Roots and files ----
//   ---- Scenes and templates ----
//   ---- Data assets ----

#include "engine/assets/Resources.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/AssetReadAhead.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/ObjectTrees.h"
#include "engine/core/World.h"

#include <algorithm>

namespace tether
{
using namespace assets;

// ---- Roots and files ----

namespace
{
// Where a new World's assets are read from; set once at start-up, before any World is made.
std::filesystem::path& DefaultRootPath()
{
    // Built on the first call, so it is ready whichever function asks first; until SetDefaultRoot
    // runs, it is the relative path "assets".
    static std::filesystem::path root = "assets";
    return root;
}
} // namespace

void Resources::SetDefaultRoot(std::filesystem::path root)
{
    DefaultRootPath() = std::move(root);
}

const std::filesystem::path& Resources::DefaultRoot()
{
    return DefaultRootPath();
}

void Resources::SetRoot(World& world, std::filesystem::path root)
{
    world.GetSystem<AssetLibrary>().SetRoot(std::move(root));
}

const std::filesystem::path& Resources::Root(World& world)
{
    return world.GetSystem<AssetLibrary>().Root();
}

std::string Resources::ReadText(World& world, const std::string& path)
{
    const std::filesystem::path& root = Root(world);
    std::optional<std::string> text = ReadFileText(root / path);
    // A failed read comes back as an empty optional and is turned into an exception here. An
    // existing file with no text is not a failure and returns "".
    if (!text)
        throw LoadError(ShownFile(root, root / path), "", "file not found");
    return *text;
}

// ---- Scenes and templates ----

namespace
{
// The file of a scene: scenes/<name>.json, or a path ending in .json as it is.
std::string ScenePath(const std::string& nameOrPath)
{
    // For example, "Arena" becomes "scenes/Arena.json", while "tests/Arena.json" stays as it is,
    // still relative to the root.
    return nameOrPath.ends_with(".json") ? nameOrPath : "scenes/" + nameOrPath + ".json";
}
} // namespace

GameObject& Resources::LoadScene(World& world, const std::string& nameOrPath)
{
    return LoadObjectTree(world, ScenePath(nameOrPath), true);
}

void Resources::ReadSceneAhead(World& world, const std::string& nameOrPath)
{
    // Uses ScenePath as LoadScene does, so both resolve a name to the same file.
    world.GetSystem<AssetLibrary>().ReadAhead({ScenePath(nameOrPath), AssetLibrary::kLayersFile});
}

GameObject& Resources::LoadTemplate(World& world, const std::string& name)
{
    // An unset TemplateRef arrives here as an empty name. It is refused before a path is built
    // from it, and the error names no file because none was involved.
    if (name.empty())
        throw LoadError("", "", "template reference is not set");
    return LoadTemplateTree(world, name);
}

GameObject& InstantiateTemplate(World& world, const TemplateRef& ref, Transform* parent)
{
    // LoadTemplate returns the World's one cached, inert object, so the copy is what goes under
    // parent.
    return world.Instantiate(Resources::LoadTemplate(world, ref), parent);
}

// ---- Data assets ----

namespace
{
// Takes the parsed JSON from the read-ahead files or reads it now, finds the registered type by
// "class", then creates the object and fills its fields. The steps after each check count on a
// failed check throwing. Callers set _assetPath themselves.
std::shared_ptr<DataAsset> ReadDataAsset(World& world, const std::filesystem::path& root,
                                         const std::string& relative)
{
    const AssetJson file =
        TakeOrReadAssetJson(world.GetSystem<AssetLibrary>().ReadAheadFiles(), root, relative);
    const Json& json = file.json;
    Reader reader(file.shown, root);
    if (!json.is_object())
        reader.Expected("", "an object {\"class\", fields...}", json);
    const auto className = json.find("class");
    if (className == json.end())
        reader.Fail("", "missing \"class\"");
    const std::string name = ReadString(reader, *className, "/class");
    const DataAssetTypeInfo* type = TypeRegistry::Instance().FindDataAsset(name);
    if (!type)
        reader.Fail("/class", "unknown data asset class " + Quoted(name));

    std::shared_ptr<DataAsset> asset = type->create();
    // "class" is passed as an extra accepted key: it picks the type and is no field of it, and
    // unknown fields are errors.
    ReadStructFields(reader, *type, type->self(asset.get()), json, "", {"class"});
    return asset;
}
} // namespace

std::shared_ptr<DataAsset> Resources::LoadAsset(World& world, const std::string& path)
{
    const std::filesystem::path& root = Root(world);
    std::string relative = path;
    // The path is tried as given first. "_Configuration/Gameplay" gains ".json" only if no file
    // has that exact name.
    if (!IsFile(root / relative) && !relative.ends_with(".json"))
        relative += ".json";
    if (!IsFile(root / relative))
        return nullptr;
    std::shared_ptr<DataAsset> asset = ReadDataAsset(world, root, relative);
    // Normalised with forward slashes, so "A/../B/X.json" is recorded as "B/X.json", the same form
    // LoadAllAssets records.
    asset->_assetPath = std::filesystem::path(relative).lexically_normal().generic_string();
    return asset;
}

// Reads the folder's own .json files, not those of subfolders, whatever their class; LoadAll
// filters by type afterwards, so a malformed file of another class still makes it throw.
std::vector<std::shared_ptr<DataAsset>> Resources::LoadAllAssets(World& world, const std::string& folder)
{
    const std::filesystem::path& root = Root(world);
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root / folder, error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting makes the result, and which bad file is
    // reported first, repeatable.
    std::sort(names.begin(), names.end());

    std::vector<std::shared_ptr<DataAsset>> assets;
    for (const std::string& name : names)
    {
        const std::string relative =
            (std::filesystem::path(folder) / name).lexically_normal().generic_string();
        std::shared_ptr<DataAsset> asset = ReadDataAsset(world, root, relative);
        asset->_assetPath = relative;
        assets.push_back(std::move(asset));
    }
    return assets;
}
} // namespace tether
