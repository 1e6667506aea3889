#pragma once
// Authored assets under a World's root folder (the repository's assets/, or --assets DIR):
//   scenes/<name>.json      object trees loaded live into a World
//   templates/<name>.json   object trees kept inert per World and copied with Instantiate
//   <folder>/<file>.json    data assets (configuration), each {"class": "<TypeName>", fields...}
//
// Every loader throws LoadError naming the file, the JSON pointer of the bad field and what was expected.
// Unknown fields are errors. Paths inside a scene or template file ("Rig/BallLeft") are slash-separated
// names from the file's root object (the root itself is "").
//
// An object in a scene or template file may be a placed (nested) template with overrides,
// {"template": "Wall", "name": ..., "position": ..., "overrides": [{"component": "BoxCollider", ...}]};
// the spelling is documented in ObjectTrees.h.

#include "engine/assets/LoadError.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tether
{
class GameObject;
class Transform;
class World;

class Resources
{
public:
    // The folder a new World reads its assets from ("assets" unless set). Set once at start-up, before
    // any World is made (the executable from --assets, the test programs to the repository's assets).
    static void SetDefaultRoot(std::filesystem::path root);
    static const std::filesystem::path& DefaultRoot();
    // The assets folder of one World (tests point a World at a folder of their own).
    static void SetRoot(World& world, std::filesystem::path root);
    static const std::filesystem::path& Root(World& world);

    // Registers a data asset class so that files naming it can be loaded (once per class, at start-up).
    template <class T> static void RegisterDataAsset() { TypeRegistry::Instance().AddDataAsset<T>(); }

    // Every asset of class T (or a registered subclass of T) in folder, visiting files in name order.
    // Throws LoadError for a malformed file, an unknown class or bad fields.
    template <class T> static std::vector<std::shared_ptr<T>> LoadAll(World& world, const std::string& folder)
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& asset : LoadAllAssets(world, folder))
            if (auto typed = std::dynamic_pointer_cast<T>(asset))
                result.push_back(std::move(typed));
        return result;
    }

    // One data asset by path relative to the root ("_Configuration/Gameplay.json"); nullptr when the file
    // does not exist or its class is not T. Malformed files throw.
    template <class T> static std::shared_ptr<T> Load(World& world, const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(LoadAsset(world, path));
    }

    // Loads scenes/<name>.json (or a path ending in .json) into the world as live objects and returns
    // its root. Awake/OnEnable run after the whole tree and all its fields are in place.
    static GameObject& LoadScene(World& world, const std::string& nameOrPath);
    // Starts parsing, on a helper thread, the files LoadScene(world, nameOrPath) will read first: the
    // scene's, the layer table and the templates the scene places or spawns (and those they name). The
    // load takes them parsed instead of reading them; it builds the same objects in the same order, and
    // fails with the same message. Start-up calls it early, so that the parsing overlaps its set-up.
    static void ReadSceneAhead(World& world, const std::string& nameOrPath);

    // The inert template templates/<name>.json in this World, loaded on first use and cached per World.
    static GameObject& LoadTemplate(World& world, const std::string& name);
    static GameObject& LoadTemplate(World& world, const TemplateRef& ref)
    {
        return LoadTemplate(world, ref.Name);
    }

    // Reads a whole text file under the World's root; throws LoadError when missing.
    static std::string ReadText(World& world, const std::string& path);

    static std::vector<std::shared_ptr<DataAsset>> LoadAllAssets(World& world, const std::string& folder);
    static std::shared_ptr<DataAsset> LoadAsset(World& world, const std::string& path);
};

// Instantiates a template by reference: Resources::LoadTemplate then World::Instantiate.
GameObject& InstantiateTemplate(World& world, const TemplateRef& ref, Transform* parent = nullptr);
} // namespace tether
