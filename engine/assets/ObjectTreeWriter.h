#pragma once
// Writing an object tree back as a scene or template document, for authoring tools that load a file,
// change it and save it. Given the document the tree was loaded from, every value that still reads as
// the current one is kept exactly as it was written (a colour as "#RRGGBB", an angle as authored, a
// field left out stays left out); only what changed is written afresh, floats in their shortest form.
// Keys keep the original order; new keys follow in description order. Components and children are
// matched to the original's by type and by name, in order.

#include <nlohmann/json_fwd.hpp>

namespace tether
{
class GameObject;

namespace assets
{
// Throws LoadError when a reference points outside the tree (it could not be written as a path).
nlohmann::ordered_json WriteObjectTree(const GameObject& root, const nlohmann::ordered_json* original);
} // namespace assets
} // namespace tether
