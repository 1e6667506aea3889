#pragma once
// Reading scene and template files into object trees (internal to the assets module; Resources is the
// public way in).

#include <string>

namespace tether
{
class GameObject;
class World;

namespace assets
{
// Builds the tree of root/relative inert, fills every field, resolves its references, then (for scenes)
// makes it live. On any failure the partial tree is destroyed before the LoadError leaves.
GameObject& LoadObjectTree(World& world, const std::string& relative, bool activate);
} // namespace assets
} // namespace tether
