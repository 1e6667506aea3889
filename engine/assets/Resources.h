#pragma once
// Authored assets under one root folder (the repository's assets/, or --assets DIR):
//   scenes/<name>.json      object trees loaded live into a World
//   templates/<name>.json   object trees kept inert per World and copied with Instantiate
//   <folder>/<file>.json    data assets (configuration), each {"class": "<TypeName>", fields...}
//
// Every loader throws LoadError naming the file, the JSON pointer of the bad field and what was expected.
// Unknown fields are errors. Paths inside a scene or template file ("Rig/BallLeft") are slash-separated
// names from the file's root object (the root itself is "").

#include "engine/assets/LoadError.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tether
{
class GameObject;
class Transform;
class World;

// Base of data assets (configuration). A data asset class is Described and names itself with
// static constexpr std::string_view kTypeName.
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

class Resources
{
public:
    // The assets root of this process. Set once at start-up (tests point it at their own folders).
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // Registers a data asset class so that files naming it can be loaded (once per class, at start-up).
    template <class T> static void RegisterDataAsset()
    {
        RegisterDataAssetType(std::string(T::kTypeName), typeid(T), []() -> std::unique_ptr<DataAsset>
                              { return std::make_unique<T>(); },
                              []() -> const StructInfo& { return DescribedStruct<T>(); },
                              [](DataAsset* a) -> void* { return static_cast<T*>(a); },
                              [](const DataAsset* a) { return dynamic_cast<const T*>(a) != nullptr; });
    }

    // Every asset of class T (or a registered subclass of T) in folder, visiting files in name order.
    // Throws LoadError for a malformed file, an unknown class or bad fields.
    template <class T> static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder)
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& asset : LoadAllAssets(folder))
            if (auto typed = std::dynamic_pointer_cast<T>(asset))
                result.push_back(std::move(typed));
        return result;
    }

    // One data asset by path relative to the root ("_Configuration/Gameplay.json"); nullptr when the file
    // does not exist or its class is not T. Malformed files throw.
    template <class T> static std::shared_ptr<T> Load(const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(LoadAsset(path));
    }

    // Loads scenes/<name>.json (or a path ending in .json) into the world as live objects and returns
    // its root. Awake/OnEnable run after the whole tree and all its fields are in place.
    static GameObject& LoadScene(World& world, const std::string& nameOrPath);

    // The inert template templates/<name>.json in this World, loaded on first use and cached per World.
    static GameObject& LoadTemplate(World& world, const std::string& name);
    static GameObject& LoadTemplate(World& world, const TemplateRef& ref) { return LoadTemplate(world, ref.Name); }

    // Reads a whole text file under the root; throws LoadError when missing.
    static std::string ReadText(const std::string& path);

    // Internal.
    static std::vector<std::shared_ptr<DataAsset>> LoadAllAssets(const std::string& folder);
    static std::shared_ptr<DataAsset> LoadAsset(const std::string& path);
    static void RegisterDataAssetType(std::string name, std::type_index type,
                                      std::function<std::unique_ptr<DataAsset>()> create,
                                      std::function<const StructInfo&()> describe,
                                      std::function<void*(DataAsset*)> self,
                                      std::function<bool(const DataAsset*)> isA);

private:
    template <class T> static const StructInfo& DescribedStruct()
    {
        static const StructInfo info = []
        {
            StructInfo s;
            s.name = std::string(T::kTypeName);
            if constexpr (Described<T>)
            {
                Fields<T> fields(s);
                T::Describe(fields);
            }
            return s;
        }();
        return info;
    }
};

// Instantiates a template by reference: Resources::LoadTemplate then World::Instantiate.
GameObject& InstantiateTemplate(World& world, const TemplateRef& ref, Transform* parent = nullptr);
} // namespace tether
