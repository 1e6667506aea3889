#pragma once
// Reading scene and template files into object trees (internal to the assets module; Resources is the
// public way in).
//
// A child in a scene or template file, or a file's root, may be a placed template instead of a plain
// object:
//
//     {"template": "Wall", "name": "Wall03", "position": [0, 12, 0.9], "scale": [7, 3, 1],
//      "overrides": [
//          {"component": "MeshRenderer", "Material": {"Color": [0.6, 0.5, 0.4, 1]}},
//          {"path": "Rim", "scale": [1.03, 1.08, 0.8]},
//          {"path": "Rim", "component": "MeshRenderer", "CastShadow": true},
//          {"component": "BoxCollider", "index": 1, "Size": [2, 1, 1]}],
//      "children": [...]}
//
// - "template" names templates/<name>.json. Its whole tree is copied in place from the World's inert
//   template (read once per World), and references inside it point inside that copy, as World::Instantiate
//   remaps them.
// - "name", "active", "layer", "tag", "position", "rotation" and "scale" replace the template root's own
//   (a missing "name" keeps the template's).
// - "overrides" is applied in order. An entry's "path" names an object inside the instance (default: its
//   root). With "component" it sets described fields of that component, plus "enabled"; "index" (from 0)
//   picks one when the object has several of that type, and is required then. Without "component" it sets
//   the object's own keys ("name", "active", "layer", "tag", the pose). A struct field sets only the
//   members it gives; any other field is replaced whole. One key may be overridden once per instance.
// - Override values belong to the including file: a reference in them is a path of that file. That file's
//   references may also point into an instance by path ("Walls/Wall03/Rim").
// - "children" are extra objects under the instance, after the template's own.
// - A template that places itself, directly or through others, fails naming the chain (A -> B -> A).
// Errors in the placed template name its file; errors in the placement name the including file.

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
// The inert template templates/<name>.json of this World, read on first use and kept in its AssetLibrary.
// Placing a template copies this one, so a template placed many times is read once per World.
GameObject& LoadTemplateTree(World& world, const std::string& name);
} // namespace assets
} // namespace tether
