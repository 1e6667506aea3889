// Object trees: scene and template files read into inert objects of a World, with their components and
// fields; references between them resolved once the whole tree is built.

#include "engine/assets/ObjectTrees.h"

#include "engine/assets/JsonReading.h"
#include "engine/assets/Layers.h"
#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <typeindex>

namespace tether::assets
{
namespace
{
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

void ReadComponent(Reader& reader, GameObject& object, const Json& json, const std::string& pointer)
{
    if (!json.is_object())
        reader.Expected(pointer, "a component {\"type\", fields...}", json);
    const auto typeKey = json.find("type");
    if (typeKey == json.end())
        reader.Fail(pointer, "missing \"type\"");
    const std::string typeAt = Child(pointer, "type");
    const std::string typeName = ReadString(reader, *typeKey, typeAt);
    const TypeInfo* type = TypeRegistry::Instance().Find(std::string_view(typeName));
    if (!type)
        reader.Fail(typeAt, "unknown component type " + Quoted(typeName));
    if (type->type == typeid(Transform))
        reader.Fail(typeAt, "every object has its Transform: set position, rotation and scale on the object");
    if (!type->create)
        reader.Fail(typeAt, typeName + " cannot be created from data");

    Component& component = object.AddComponent(*type);
    if (const auto enabled = json.find("enabled"); enabled != json.end())
        component.SetEnabled(ReadBool(reader, *enabled, Child(pointer, "enabled")));
    ReadStructFields(reader, *type, type->self(&component), json, pointer, {"type", "enabled"});
    if (type->check)
        if (const std::string problem = type->check(type->self(&component)); !problem.empty())
            reader.Fail(pointer, problem);
}

GameObject& ReadObject(Reader& reader, World& world, const Json& json, const std::string& pointer,
                       Transform* parent)
{
    if (!json.is_object())
        reader.Expected(pointer, parent ? "an object {\"name\", ...}" : "an object tree {\"name\", ...}",
                        json);
    const auto name = json.find("name");
    if (name == json.end())
        reader.Fail(pointer, "missing \"name\"");
    GameObject& object = world.CreateInertObject(ReadString(reader, *name, Child(pointer, "name")), parent);
    if (!reader.root)
        reader.root = &object;

    // Scalars in file order; then the components, then the children, whatever order the file has them
    // in, so that creation (and update) order follows the tree.
    const Json* components = nullptr;
    const Json* children = nullptr;
    Transform& transform = object.GetTransform();
    for (const auto& [key, value] : json.items())
    {
        const std::string at = Child(pointer, key);
        if (key == "name")
            continue;
        else if (key == "active")
            object.SetActive(ReadBool(reader, value, at));
        else if (key == "layer")
            object.SetLayer(ReadLayer(world, reader, value, at));
        else if (key == "tag")
            object.SetTag(ReadString(reader, value, at));
        else if (key == "position")
            transform.SetLocalPosition(ReadFloats<3>(reader, value, at, "[x, y, z]"));
        else if (key == "rotation")
            transform.SetLocalRotation(
                EulerDegreesToQuat(ReadFloats<3>(reader, value, at, "Euler degrees [x, y, z]")));
        else if (key == "scale")
            transform.SetLocalScale(ReadFloats<3>(reader, value, at, "[x, y, z]"));
        else if (key == "components")
            components = &value;
        else if (key == "children")
            children = &value;
        else
            reader.Fail(at, "unknown key " + Quoted(key));
    }
    if (components)
    {
        const std::string at = Child(pointer, "components");
        if (!components->is_array())
            reader.Expected(at, "an array of components", *components);
        for (std::size_t i = 0; i < components->size(); ++i)
            ReadComponent(reader, object, (*components)[i], Child(at, i));
    }
    if (children)
    {
        const std::string at = Child(pointer, "children");
        if (!children->is_array())
            reader.Expected(at, "an array of objects", *children);
        for (std::size_t i = 0; i < children->size(); ++i)
            ReadObject(reader, world, (*children)[i], Child(at, i), &transform);
    }
    return object;
}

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

} // namespace

GameObject& LoadObjectTree(World& world, const std::string& relative, bool activate)
{
    const std::filesystem::path& root = Resources::Root(world);
    const AssetJson file = ReadAssetJson(root, relative);
    Reader reader(file.shown, root);
    try
    {
        GameObject& root = ReadObject(reader, world, file.json, "", nullptr);
        ResolveReferences(reader);
        if (activate)
            world.Activate(root);
        return root;
    }
    catch (...)
    {
        if (reader.root)
            if (Object* root = ResolveHandle(reader.root->GetHandle()))
                world.DestroyImmediate(*root);
        throw;
    }
}
} // namespace tether::assets
