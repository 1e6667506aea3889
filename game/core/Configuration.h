#pragma once
// Configuration assets: the game's tuning values and the templates it creates at run time, one data asset
// per class in the resource folder "_Configuration", loaded on first use and cached per World:
//
//     const float maxForce = GameplayConfiguration::Instance(world)->MaxForce;
//
// Instance(world) loads the first asset of the class (files in name order, whatever their name) and keeps
// it in that World; when there is none it returns nullptr and the next call tries again. SetInstance
// replaces the cached asset (tests, or a null to load afresh). RequireAll(world) is the start-up check
// that turns a missing asset into one LoadError naming the asset and the folder.

#include "engine/assets/Resources.h"
#include "engine/core/World.h"

#include <future>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace tether
{
class Configuration : public DataAsset
{
public:
    static constexpr const char* kFolder = "_Configuration";

    // The first asset of class T in "_Configuration", or nullptr. Malformed files throw LoadError.
    // The folder is read once per World for all the classes; a class not found reads it again.
    template <class T> static std::shared_ptr<T> Load(World& world)
    {
        for (const bool reread : {false, true})
            for (const std::shared_ptr<DataAsset>& asset : FolderAssets(world, reread))
                if (std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(asset))
                    return typed;
        return nullptr;
    }
    // The same for a class known at run time; nullptr unless the asset found is a Configuration.
    static std::shared_ptr<Configuration> Load(World& world, std::type_index type);

    // The asset at "_Configuration/<class name without "Configuration">" ("_Configuration/Gameplay" for
    // GameplayConfiguration). Assets load synchronously here, so the request is complete when returned.
    template <class T> static std::shared_future<std::shared_ptr<T>> LoadAsync(World& world)
    {
        std::promise<std::shared_ptr<T>> request;
        request.set_value(Resources::Load<T>(world, AsyncPath(T::kTypeName) + ".json"));
        return request.get_future().share();
    }
    static std::string AsyncPath(std::string_view className);

    // Loads every configuration class the game reads and throws LoadError for the first one missing:
    // "_Configuration: no GameplayConfiguration asset in this folder ...".
    static void RequireAll(World& world);

protected:
    // Every asset of the folder as last read, in name order, in one World.
    struct FolderCache
    {
        std::vector<std::shared_ptr<DataAsset>> assets;
        bool read = false;
    };
    static const std::vector<std::shared_ptr<DataAsset>>& FolderAssets(World& world, bool reread);
    static void ForgetFolder(World& world);

    // The cached asset of class T in one World.
    template <class T> struct Cache
    {
        std::shared_ptr<T> asset;
    };
    template <class T> static T* Cached(World& world)
    {
        std::shared_ptr<T>& cache = world.Local<Cache<T>>().asset;
        if (!cache)
            cache = Load<T>(world);
        return cache.get();
    }
    template <class T> static void Store(World& world, std::shared_ptr<T> asset)
    {
        if (!asset)
            ForgetFolder(world); // loading afresh reads the files again
        world.Local<Cache<T>>().asset = std::move(asset);
    }
    template <class T> static void Require(World& world)
    {
        if (!T::Instance(world))
            ThrowMissing(T::kTypeName);
    }
    [[noreturn]] static void ThrowMissing(std::string_view className);
};
} // namespace tether
