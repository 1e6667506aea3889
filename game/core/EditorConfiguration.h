#pragma once
// Authoring settings; no fields yet, nothing in the game reads it.

#include "game/core/Configuration.h"

namespace tether
{
class World;

class EditorConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "EditorConfiguration";

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static EditorConfiguration* Instance(World& world) { return Cached<EditorConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<EditorConfiguration> asset)
    {
        Store(world, std::move(asset));
    }
};
} // namespace tether
