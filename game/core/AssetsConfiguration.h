#pragma once
// The templates created at run time: the player rig, the coin and the environment backdrops.

#include "game/core/Configuration.h"

#include <vector>

namespace tether
{
class AssetsConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "AssetsConfiguration";

    TemplateRef PlayerTemplate;               // holds an InputManager; every level creates one under itself
    TemplateRef CoinTemplate;                 // spawned by destroyed obstacles
    std::vector<TemplateRef> EnviroTemplates; // one shown at a time

    static void Describe(Fields<AssetsConfiguration>& fields);

    static AssetsConfiguration* Instance() { return Cached(_instance); }
    static void SetInstance(std::shared_ptr<AssetsConfiguration> asset) { _instance = std::move(asset); }

private:
    static inline std::shared_ptr<AssetsConfiguration> _instance;
};
} // namespace tether
