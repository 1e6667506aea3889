#pragma once
// The templates created at run time: the player rig, the coin and the environment backdrops.

#include "game/core/Configuration.h"

#include <vector>

namespace tether
{
class World;

class AssetsConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "AssetsConfiguration";

    TemplateRef PlayerTemplate;               // holds an InputManager; every level creates one under itself
    TemplateRef CoinTemplate;                 // spawned by destroyed obstacles
    std::vector<TemplateRef> EnviroTemplates; // one shown at a time

    static void Describe(Fields<AssetsConfiguration>& fields);

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static AssetsConfiguration* Instance(World& world) { return Cached<AssetsConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<AssetsConfiguration> asset)
    {
        Store(world, std::move(asset));
    }
};
} // namespace tether
