// Object trees: scene and template files read into inert objects of a World, with their components and
// fields; template instances expanded in place and their overrides applied; references between objects
// resolved once each file's tree is built.
//
// Index
//   ---- One load ----          the files read, the chain of templates being expanded, the first object
//   ---- Object keys ----       the keys plain objects, placements and overrides share; components
//   ---- References ----
//   ---- Template instances ---- a placed template's tree and the overrides on it
//   ---- Objects ----           plain or placed, with their children
//   ---- Entry ----

#include "engine/assets/ObjectTrees.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/AssetReadAhead.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/Layers.h"
#include "engine/assets/Resources.h"
#include "engine/core/MessageText.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

namespace tether::assets
{
namespace
{
// ---- One load ----

// One LoadObjectTree call. A template placed many times is parsed once; the chain of templates being
// expanded tells a template that includes itself from one that is merely placed twice.
struct TreeLoad
{
    World& world;
    std::filesystem::path root;
    std::map<std::string, AssetJson> files; // by path under root
    std::vector<std::string> chain;         // names of the templates being read, outermost first
    GameObject* top = nullptr;              // the first object made: what a failure destroys

    const AssetJson& File(const std::string& relative)
    {
        auto found = files.find(relative);
        if (found == files.end())
        {
            AssetReadAhead* ahead = world.GetSystem<AssetLibrary>().ReadAheadFiles();
            found = files.emplace(relative, TakeOrReadAssetJson(ahead, root, relative)).first;
        }
        return found->second;
    }
};

// A path inside the file's tree as a message names it.
std::string ShownPath(const std::string& path)
{
    return path.empty() ? "the root object" : Quoted(path);
}

GameObject* FindPath(GameObject& root, const std::string& path)
{
    Transform* found = root.GetTransform().Find(path);
    return found ? &found->GetGameObject() : nullptr;
}

// ---- Object keys ----

int ReadLayer(World& world, const Reader& reader, const Json& json, const std::string& pointer)
{
    if (json.is_string())
    {
        const std::string name = json.get<std::string>();
        const int layer = Layers::NameToLayer(world, name);
        if (layer < 0)
            reader.Fail(pointer, "unknown layer " + Quoted(name) + " (see settings/Layers.json)");
        return layer;
    }
    if (json.is_number_integer())
    {
        const int layer = ReadInt(reader, json, pointer);
        if (layer < 0 || layer >= Layers::kCount)
            reader.Expected(pointer, "a layer number from 0 to 31", json);
        return layer;
    }
    reader.Expected(pointer, "a layer name or number", json);
}

// One of the keys an object, an instance and an object override share: "active", "layer", "tag" and the
// local pose, the value of `key` in the object (or override) at `pointer`. False for any other key. The
// value's own pointer is made only for a message.
bool ReadObjectKey(World& world, const Reader& reader, GameObject& object, const std::string& key,
                   const Json& value, const std::string& pointer)
{
    Transform& transform = object.GetTransform();
    if (key == "active")
        object.SetActive(ReadBool(reader, value, pointer, key));
    else if (key == "layer")
        object.SetLayer(ReadLayer(world, reader, value, Child(pointer, key)));
    else if (key == "tag")
        object.SetTag(ReadString(reader, value, pointer, key));
    else if (key == "position")
        transform.SetLocalPosition(ReadFloats<3>(reader, value, pointer, key, "[x, y, z]"));
    else if (key == "rotation")
        transform.SetLocalRotation(
            EulerDegreesToQuat(ReadFloats<3>(reader, value, pointer, key, "Euler degrees [x, y, z]")));
    else if (key == "scale")
        transform.SetLocalScale(ReadFloats<3>(reader, value, pointer, key, "[x, y, z]"));
    else
        return false;
    return true;
}

// The component type a "type" (or an override's "component") names; never Transform.
// The value of `key` in the object at `owner`; its pointer is made only for a message.
const TypeInfo& ReadComponentType(const Reader& reader, const Json& json, const std::string& owner,
                                  std::string_view key)
{
    const std::string typeName = ReadString(reader, json, owner, key);
    const TypeInfo* type = TypeRegistry::Instance().Find(std::string_view(typeName));
    if (!type)
        reader.Fail(Child(owner, key), "unknown component type " + Quoted(typeName));
    if (type->type == typeid(Transform))
        reader.Fail(Child(owner, key),
                    "every object has its Transform: set position, rotation and scale on the object");
    return *type;
}

// A described type's whole-value rule (Fields::Check), once its fields are read or overridden.
void CheckWholeValue(const Reader& reader, const TypeInfo& type, Component& component,
                     const std::string& pointer)
{
    if (!type.check)
        return;
    if (const std::string problem = type.check(type.self(&component)); !problem.empty())
        reader.Fail(pointer, problem);
}

void ReadComponent(Reader& reader, GameObject& object, const Json& json, const std::string& pointer)
{
    if (!json.is_object())
        reader.Expected(pointer, "a component {\"type\", fields...}", json);
    const auto typeKey = json.find("type");
    if (typeKey == json.end())
        reader.Fail(pointer, "missing \"type\"");
    const TypeInfo& type = ReadComponentType(reader, *typeKey, pointer, "type");
    if (!type.create)
        reader.Fail(Child(pointer, "type"), type.name + " cannot be created from data");

    Component& component = object.AddComponent(type);
    if (const auto enabled = json.find("enabled"); enabled != json.end())
        component.SetEnabled(ReadBool(reader, *enabled, Child(pointer, "enabled")));
    ReadStructFields(reader, type, type.self(&component), json, pointer, {"type", "enabled"});
    CheckWholeValue(reader, type, component, pointer);
}

// ---- References ----

void ResolveReferences(Reader& reader)
{
    GameObject& root = *reader.root;
    for (const PendingRef& ref : reader.refs)
    {
        GameObject* object = FindPath(root, ref.path);
        if (!object)
            reader.Fail(ref.pointer, "no object at " + ShownPath(ref.path));
        Object* target = ref.type->refPick(*object);
        if (!target)
            reader.Fail(ref.pointer, "no " + ref.type->typeName + " on " + ShownPath(ref.path));
        *ref.type->refHandle(ref.value) = target->GetHandle();
    }
    for (const PendingHook& hook : reader.hooks)
    {
        const std::string& path = hook.entry->TargetPath;
        GameObject* object = FindPath(root, path);
        if (!object)
            reader.Fail(Child(hook.pointer, "target"), "no object at " + ShownPath(path));
        Component* target = nullptr;
        for (const auto& component : object->Components())
            if (std::type_index(typeid(*component)) == hook.component->type)
            {
                target = component.get();
                break;
            }
        if (!target)
            reader.Fail(Child(hook.pointer, "component"),
                        "no " + hook.component->name + " on " + ShownPath(path));
        hook.entry->Target = Ref<Component>(target);
    }
}

// ---- Template instances ----

// An object inside an instance as a message names it: "the root of template "Wall"", ""Rim" in template
// "Wall"".
std::string ShownInInstance(const std::string& path, const std::string& templateName)
{
    return (path.empty() ? "the root" : Quoted(path)) + (path.empty() ? " of" : " in") + " template " +
           Quoted(templateName);
}

// The component an override names: the only one of its type on the object, or the "index"-th of several.
Component& PickComponent(const Reader& reader, GameObject& object, const TypeInfo& type, const Json& entry,
                         const std::string& pointer, const std::string& shownObject)
{
    std::vector<Component*> matches;
    for (const auto& component : object.Components())
        if (std::type_index(typeid(*component)) == type.type)
            matches.push_back(component.get());
    if (matches.empty())
        reader.Fail(Child(pointer, "component"), "no " + type.name + " on " + shownObject);
    const std::string range = "from 0 to " + std::to_string(matches.size() - 1);
    const auto index = entry.find("index");
    if (index == entry.end())
    {
        if (matches.size() > 1)
            reader.Fail(pointer, std::to_string(matches.size()) + " " + type.name + " components on " +
                                     shownObject + ": pick one with \"index\" " + range);
        return *matches.front();
    }
    const std::string indexAt = Child(pointer, "index");
    const int picked = ReadInt(reader, *index, indexAt);
    if (picked < 0 || std::size_t(picked) >= matches.size())
        reader.Expected(indexAt,
                        "an index " + range + " (the " + type.name + " components on " + shownObject + ")",
                        *index);
    return *matches[std::size_t(picked)];
}

// What one instance's overrides have set, so that a second entry cannot set it again (an array read twice
// would leave the first read's pending references pointing into freed elements).
using OverriddenKeys = std::vector<std::pair<const Object*, std::string>>;

void MarkOverridden(const Reader& reader, OverriddenKeys& done, const Object& target, const std::string& key,
                    const std::string& at, const std::string& shownTarget)
{
    const std::pair<const Object*, std::string> mark(&target, key);
    if (std::find(done.begin(), done.end(), mark) != done.end())
        reader.Fail(at, Quoted(key) + " of " + shownTarget + " is overridden twice");
    done.push_back(mark);
}

// One entry of an instance's "overrides": {"path", "component", "index", "enabled", fields...} sets fields
// of a component; {"path", "name", "active", "layer", "tag", "position", "rotation", "scale"} sets an
// object's own keys. Values are read as this file's own, so references name paths of this file.
void ApplyOverride(TreeLoad& load, Reader& reader, GameObject& instance, const std::string& templateName,
                   const Json& entry, const std::string& pointer, OverriddenKeys& done)
{
    if (!entry.is_object())
        reader.Expected(pointer, "an override {\"path\", \"component\", fields...}", entry);
    std::string path;
    if (const auto given = entry.find("path"); given != entry.end())
        path = ReadString(reader, *given, Child(pointer, "path"));
    GameObject* object = FindPath(instance, path);
    if (!object)
        reader.Fail(Child(pointer, "path"),
                    "no object " + Quoted(path) + " in template " + Quoted(templateName));
    const std::string shownObject = ShownInInstance(path, templateName);

    const auto componentKey = entry.find("component");
    if (componentKey == entry.end())
    {
        for (const auto& [key, value] : entry.items())
        {
            const std::string at = Child(pointer, key);
            if (key == "path")
                continue;
            if (key == "index" || key == "enabled")
                reader.Fail(at, Quoted(key) + " needs a \"component\"");
            MarkOverridden(reader, done, *object, key, at, shownObject);
            if (key == "name")
                object->SetName(ReadString(reader, value, at));
            else if (!ReadObjectKey(load.world, reader, *object, key, value, pointer))
                reader.Fail(at, "unknown key " + Quoted(key) +
                                    " of an object override (a field needs a \"component\")");
        }
        return;
    }
    const TypeInfo& type = ReadComponentType(reader, *componentKey, pointer, "component");
    Component& component = PickComponent(reader, *object, type, entry, pointer, shownObject);
    const std::string shownComponent = type.name + " on " + shownObject;
    for (const auto& [key, value] : entry.items())
        if (key != "path" && key != "component" && key != "index")
            MarkOverridden(reader, done, component, key, Child(pointer, key), shownComponent);
    if (const auto enabled = entry.find("enabled"); enabled != entry.end())
        component.SetEnabled(ReadBool(reader, *enabled, Child(pointer, "enabled")));
    ReadStructFields(reader, type, type.self(&component), entry, pointer,
                     {"path", "component", "index", "enabled"});
    CheckWholeValue(reader, type, component, pointer);
}

GameObject& ReadObject(TreeLoad& load, Reader& reader, const Json& json, const std::string& pointer,
                       Transform* parent);

GameObject& BuildTree(World& world, const std::string& relative, bool activate,
                      std::vector<std::string> chain);

// The World's inert template `name` if it has read it already (and it was not destroyed since).
GameObject* KeptTemplate(World& world, const std::string& name)
{
    auto& templates = world.GetSystem<AssetLibrary>().Templates();
    const auto found = templates.find(name);
    if (found == templates.end())
        return nullptr;
    if (GameObject* kept = found->second.Get())
        return kept;
    templates.erase(found);
    return nullptr;
}

// The inert template templates/<name>.json of this World: read once, on first use, then kept. A template
// read from inside another load continues that load's chain, so that a loop through it is still found.
GameObject& CachedTemplate(World& world, const std::string& name, const std::vector<std::string>& chain)
{
    if (GameObject* kept = KeptTemplate(world, name))
        return *kept;
    std::vector<std::string> inner = chain;
    inner.push_back(name);
    GameObject& loaded = BuildTree(world, "templates/" + name + ".json", false, std::move(inner));
    world.GetSystem<AssetLibrary>().Templates().emplace(name, Ref<GameObject>(loaded));
    return loaded;
}

// The tree of the template a placement names ({"template": "Wall", ...}) under parent. Inside a tree it is
// a copy of the World's inert template (read once however often it is placed), whose references
// World::Instantiate remaps into the copy; as a file's root it is built in place, its references resolved
// inside it. The placement's own keys are read by ReadObject.
GameObject& PlaceTemplate(TreeLoad& load, const Reader& reader, const Json& json, const std::string& pointer,
                          Transform* parent)
{
    const std::string templateAt = Child(pointer, "template");
    const Json& nameJson = json.at("template");
    if (!nameJson.is_string() || nameJson.get<std::string>().empty())
        reader.Expected(templateAt, "a template name", nameJson);
    const std::string name = nameJson.get<std::string>();
    if (const auto open = std::find(load.chain.begin(), load.chain.end(), name); open != load.chain.end())
    {
        std::string cycle;
        for (auto link = open; link != load.chain.end(); ++link)
            cycle += *link + " -> ";
        reader.Fail(templateAt, "template " + Quoted(name) + " includes itself (" + cycle + name + ")");
    }
    // Under an inert parent the copy stays inert until the whole tree is made live. A template read
    // already was found then; the file is looked for only the first time.
    if (parent)
        if (GameObject* source = KeptTemplate(load.world, name))
            return load.world.Instantiate(*source, parent);
    const std::string file = "templates/" + name + ".json";
    if (!IsFile(load.root / file))
        reader.Fail(templateAt, "no template " + Quoted(name) + " (" +
                                    EscapeForMessage(file, kLongestQuote + 15) + " not found)");
    if (parent)
        return load.world.Instantiate(CachedTemplate(load.world, name, load.chain), parent);

    const AssetJson& source = load.File(file);
    load.chain.push_back(name);
    Reader inner(source.shown, load.root);
    GameObject& placed = ReadObject(load, inner, source.json, "", parent);
    ResolveReferences(inner);
    load.chain.pop_back();
    return placed;
}

// ---- Objects ----

void ReadChildren(TreeLoad& load, Reader& reader, const Json& children, const std::string& pointer,
                  Transform& parent)
{
    if (!children.is_array())
        reader.Expected(pointer, "an array of objects", children);
    for (std::size_t i = 0; i < children.size(); ++i)
        ReadObject(load, reader, children[i], Child(pointer, i), &parent);
}

// A plain object {"name", ..., "components", "children"} or a placed template {"template", "name", ...,
// "overrides", "children"}.
GameObject& ReadObject(TreeLoad& load, Reader& reader, const Json& json, const std::string& pointer,
                       Transform* parent)
{
    if (!json.is_object())
        reader.Expected(pointer, parent ? "an object {\"name\", ...}" : "an object tree {\"name\", ...}",
                        json);
    const bool placed = json.contains("template");
    const auto name = json.find("name");
    if (!placed && name == json.end())
        reader.Fail(pointer, "missing \"name\"");
    GameObject& object =
        placed ? PlaceTemplate(load, reader, json, pointer, parent)
               : load.world.CreateInertObject(ReadString(reader, *name, pointer, "name"), parent);
    if (!load.top)
        load.top = &object;
    if (!reader.root)
        reader.root = &object;

    // Scalars in file order; then the components (or a placement's overrides), then the children,
    // whatever order the file has them in, so that creation (and update) order follows the tree.
    const Json* components = nullptr;
    const Json* overrides = nullptr;
    const Json* children = nullptr;
    for (const auto& [key, value] : json.items())
    {
        if (key == "template" || ReadObjectKey(load.world, reader, object, key, value, pointer))
            continue;
        else if (key == "name")
        {
            if (placed)
                object.SetName(ReadString(reader, value, Child(pointer, key)));
        }
        else if (key == "components" && !placed)
            components = &value;
        else if (key == "overrides" && placed)
            overrides = &value;
        else if (key == "children")
            children = &value;
        else
            reader.Fail(
                Child(pointer, key),
                "unknown key " + Quoted(key) +
                    (placed ? " of a template instance (set component fields in \"overrides\")" : ""));
    }
    if (components)
    {
        const std::string at = Child(pointer, "components");
        if (!components->is_array())
            reader.Expected(at, "an array of components", *components);
        for (std::size_t i = 0; i < components->size(); ++i)
            ReadComponent(reader, object, (*components)[i], Child(at, i));
    }
    if (overrides)
    {
        const std::string at = Child(pointer, "overrides");
        if (!overrides->is_array())
            reader.Expected(at, "an array of overrides", *overrides);
        const std::string templateName = json.at("template").get<std::string>();
        OverriddenKeys done;
        for (std::size_t i = 0; i < overrides->size(); ++i)
            ApplyOverride(load, reader, object, templateName, (*overrides)[i], Child(at, i), done);
    }
    if (children)
        ReadChildren(load, reader, *children, Child(pointer, "children"), object.GetTransform());
    return object;
}

} // namespace

// ---- Entry ----

namespace
{
GameObject& BuildTree(World& world, const std::string& relative, bool activate,
                      std::vector<std::string> chain)
{
    TreeLoad load{world, Resources::Root(world), {}, std::move(chain), nullptr};
    const AssetJson& file = load.File(relative);
    Reader reader(file.shown, load.root);
    try
    {
        GameObject& root = ReadObject(load, reader, file.json, "", nullptr);
        ResolveReferences(reader);
        if (activate)
            world.Activate(root);
        return root;
    }
    catch (...)
    {
        if (load.top)
            if (Object* top = ResolveHandle(load.top->GetHandle()))
                world.DestroyImmediate(*top);
        throw;
    }
}
} // namespace

GameObject& LoadObjectTree(World& world, const std::string& relative, bool activate)
{
    // A template file is the first link of its own chain: placing itself inside itself is a loop.
    std::vector<std::string> chain;
    const std::filesystem::path path(relative);
    if (path.has_parent_path() && path.parent_path() == "templates" && path.extension() == ".json")
        chain.push_back(path.stem().string());
    return BuildTree(world, relative, activate, std::move(chain));
}

GameObject& LoadTemplateTree(World& world, const std::string& name)
{
    return CachedTemplate(world, name, {});
}
} // namespace tether::assets
