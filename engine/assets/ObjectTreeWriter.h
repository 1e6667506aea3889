#pragma once
// Writing an object tree back as a scene or template document, for authoring tools that load a file,
// change it and save it. Given the document the tree was loaded from, every value that still reads as
// the current one is kept exactly as it was written (a colour as "#RRGGBB", an angle as authored, a
// field left out stays left out); only what changed is written afresh, floats in their shortest form.
// Keys keep the original order; new keys follow in description order. Components and children are
// matched to the original's by type and by name, in order.
//
// A placed template ({"template": ...} in the original) is written back as it was placed when nothing in
// the objects it made has changed since a snapshot taken right after loading; a change inside it is
// refused (the change belongs in the template's own file). Without a snapshot it is written out in full.

#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

namespace tether
{
class GameObject;

namespace assets
{
// The objects made by each placed template of a file, written out as they were loaded.
struct PlacementSnapshot
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, nlohmann::ordered_json> expanded; // by slot, generation
};
PlacementSnapshot SnapshotPlacements(const GameObject& root, const nlohmann::ordered_json& original);

// Throws LoadError when a reference points outside the tree (it could not be written as a path) or when
// something changed inside a placed template of the snapshot.
nlohmann::ordered_json WriteObjectTree(const GameObject& root, const nlohmann::ordered_json* original,
                                       const PlacementSnapshot* placements = nullptr);
} // namespace assets
} // namespace tether
