#pragma once
// Authoring settings; no fields yet, nothing in the game reads it.

#include "game/core/Configuration.h"

namespace tether
{
class EditorConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "EditorConfiguration";

    static EditorConfiguration* Instance() { return Cached(_instance); }
    static void SetInstance(std::shared_ptr<EditorConfiguration> asset) { _instance = std::move(asset); }

private:
    static inline std::shared_ptr<EditorConfiguration> _instance;
};
} // namespace tether
