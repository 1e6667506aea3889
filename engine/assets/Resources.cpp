// Resources: the assets root, JSON reading driven by the field descriptions, scenes and templates, data
// assets and the layer settings. This is the module's one translation unit with json.hpp in it.
//
// Index
//   ---- Root and files ----
//   ---- Reading context ----   file, JSON pointers, one-line messages
//   ---- Field values ----      one reader per FieldKind
//   ---- Object trees ----      objects, components, then references resolved against the finished tree
//   ---- Scenes and templates ----
//   ---- Data assets ----
//   ---- Layer settings ----

#include "engine/assets/Resources.h"

#include "engine/assets/Curve.h"
#include "engine/assets/LayerSettings.h"
#include "engine/assets/Layers.h"
#include "engine/core/Assert.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace tether
{
namespace
{
using Json = nlohmann::ordered_json;

// ---- Root and files ----

std::filesystem::path& RootPath()
{
    static std::filesystem::path root = "assets";
    return root;
}

std::filesystem::path FullPath(const std::string& relative)
{
    return Resources::Root() / relative;
}

bool IsFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    if (!IsFile(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadFileOrFail(const std::filesystem::path& path)
{
    std::optional<std::string> text = ReadFile(path);
    if (!text)
        throw LoadError(path.string(), "", "file not found");
    return *text;
}

std::string Child(const std::string& pointer, std::string_view key);
std::string Child(const std::string& pointer, std::size_t index);
std::string Quoted(std::string_view text);

// Tracks where the parser is, so that a key given twice in one object (which the JSON library would
// silently collapse into one) is reported with its pointer.
class DuplicateKeyCheck
{
public:
    explicit DuplicateKeyCheck(const std::filesystem::path& path) : _path(path) {}

    bool operator()(int /*depth*/, nlohmann::detail::parse_event_t event, Json& parsed)
    {
        using Event = nlohmann::detail::parse_event_t;
        switch (event)
        {
            case Event::object_start:
            case Event::array_start:
                _levels.push_back(Level{event == Event::object_start, {}, {}, 0});
                break;
            case Event::key:
            {
                Level& level = _levels.back();
                level.key = parsed.get<std::string>();
                if (std::find(level.keys.begin(), level.keys.end(), level.key) != level.keys.end())
                    throw LoadError(_path.string(), Pointer(), "duplicate key " + Quoted(level.key));
                level.keys.push_back(level.key);
                break;
            }
            case Event::object_end:
            case Event::array_end:
                _levels.pop_back();
                ElementDone();
                break;
            case Event::value:
                ElementDone();
                break;
        }
        return true;
    }

private:
    struct Level
    {
        bool isObject;
        std::vector<std::string> keys;
        std::string key;       // objects: the member being read
        std::size_t index = 0; // arrays: the element being read
    };

    void ElementDone()
    {
        if (!_levels.empty() && !_levels.back().isObject)
            ++_levels.back().index;
    }

    std::string Pointer() const
    {
        std::string pointer;
        for (const Level& level : _levels)
            pointer = level.isObject ? Child(pointer, level.key) : Child(pointer, level.index);
        return pointer;
    }

    const std::filesystem::path& _path;
    std::vector<Level> _levels;
};

Json ParseJson(const std::string& text, const std::filesystem::path& path)
{
    try
    {
        return Json::parse(text, DuplicateKeyCheck(path));
    }
    catch (const Json::parse_error& error)
    {
        // what() is "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ...".
        const std::string what = error.what();
        const std::size_t at = what.find("at line");
        throw LoadError(path.string(), "",
                        "malformed JSON " + (at != std::string::npos ? what.substr(at) : what));
    }
}

// ---- Reading context ----

std::string Child(const std::string& pointer, std::string_view key)
{
    std::string out = pointer + "/";
    for (char c : key)
    {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string Child(const std::string& pointer, std::size_t index)
{
    return pointer + "/" + std::to_string(index);
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// How a found value reads in a message: scalars as written (shortened), containers by kind.
std::string Shown(const Json& value)
{
    switch (value.type())
    {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array of " + std::to_string(value.size());
        case Json::value_t::null:
            return "null";
        default:
            break;
    }
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr std::size_t kLongest = 40;
    if (text.size() > kLongest)
    {
        std::size_t cut = kLongest - 3;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// A path inside the file's tree as a message names it.
std::string ShownPath(const std::string& path)
{
    return path.empty() ? "the root object" : Quoted(path);
}

struct PendingRef
{
    const FieldType* type;
    void* value;
    std::string path;
    std::string pointer;
};

struct PendingHook
{
    EventHookEntry* entry;
    const TypeInfo* component;
    std::string pointer; // of the entry
};

// One file being read. References inside a scene or template are collected while the tree is built and
// resolved once it is complete, so that a field may name an object that comes later in the file.
class Reader
{
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const
    {
        throw LoadError(_file, pointer, problem);
    }
    [[noreturn]] void Expected(const std::string& pointer, const std::string& what, const Json& found) const
    {
        Fail(pointer, "expected " + what + ", got " + Shown(found));
    }

    GameObject* root = nullptr; // the tree that paths name; null for data assets
    std::vector<PendingRef> refs;
    std::vector<PendingHook> hooks;

private:
    std::string _file;
};

// ---- Field values ----

void ReadField(Reader& reader, const FieldType& type, void* value, const Json& json,
               const std::string& pointer);

bool ReadBool(const Reader& reader, const Json& json, const std::string& pointer)
{
    if (!json.is_boolean())
        reader.Expected(pointer, "true or false", json);
    return json.get<bool>();
}

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

int ReadInt(const Reader& reader, const Json& json, const std::string& pointer)
{
    if (!json.is_number_integer())
        reader.Expected(pointer, "an integer", json);
    const bool inRange = json.is_number_unsigned()
                             ? json.get<std::uint64_t>() <= std::uint64_t(kIntMax)
                             : json.get<std::int64_t>() >= kIntMin && json.get<std::int64_t>() <= kIntMax;
    if (!inRange)
        reader.Expected(
            pointer, "an integer from " + std::to_string(kIntMin) + " to " + std::to_string(kIntMax), json);
    return static_cast<int>(json.get<std::int64_t>());
}

double ReadDouble(const Reader& reader, const Json& json, const std::string& pointer)
{
    if (!json.is_number())
        reader.Expected(pointer, "a number", json);
    return json.get<double>();
}

float ReadFloat(const Reader& reader, const Json& json, const std::string& pointer)
{
    const double value = ReadDouble(reader, json, pointer);
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        reader.Expected(pointer, "a number within float range", json);
    return static_cast<float>(value);
}

std::string ReadString(const Reader& reader, const Json& json, const std::string& pointer)
{
    if (!json.is_string())
        reader.Expected(pointer, "a string", json);
    return json.get<std::string>();
}

// n numbers in an array: vectors, colours and Euler angles.
template <int N>
glm::vec<N, float> ReadFloats(const Reader& reader, const Json& json, const std::string& pointer,
                              const char* what)
{
    if (!json.is_array() || json.size() != N)
        reader.Expected(pointer, what, json);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        out[i] =
            ReadFloat(reader, json[static_cast<std::size_t>(i)], Child(pointer, static_cast<std::size_t>(i)));
    return out;
}

glm::vec4 ReadColour(const Reader& reader, const Json& json, const std::string& pointer)
{
    constexpr const char* kWhat = "a colour [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (json.is_array())
        return ReadFloats<4>(reader, json, pointer, kWhat);
    if (!json.is_string())
        reader.Expected(pointer, kWhat, json);
    const std::string text = json.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        reader.Expected(pointer, kWhat, json);
    const auto digit = [&](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        reader.Expected(pointer, kWhat, json);
    };
    glm::vec4 colour(1.0f);
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel)
        colour[static_cast<int>(channel)] =
            float(digit(text[1 + channel * 2]) * 16 + digit(text[2 + channel * 2])) / 255.0f;
    return colour;
}

// Keys of an object that a reader handles itself (a component's "type" and "enabled").
using ReservedKeys = std::initializer_list<std::string_view>;

void ReadStructFields(Reader& reader, const StructInfo& info, void* self, const Json& json,
                      const std::string& pointer, ReservedKeys reserved = {})
{
    if (!json.is_object())
        reader.Expected(pointer, "an object", json);
    for (const auto& [key, value] : json.items())
    {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end())
            continue;
        const std::string at = Child(pointer, key);
        const FieldInfo* field = info.FindField(key);
        if (!field)
            reader.Fail(at, "unknown field " + Quoted(key) + (info.name.empty() ? "" : " of " + info.name));
        ReadField(reader, *field->type, field->access(self), value, at);
    }
}

void ReadCurve(Reader& reader, Curve& curve, const Json& json, const std::string& pointer)
{
    if (!json.is_object())
        reader.Expected(pointer, "a curve {\"keys\": [...]}", json);
    curve.Keys.clear();
    for (const auto& [key, value] : json.items())
    {
        const std::string at = Child(pointer, key);
        if (key != "keys")
            reader.Fail(at, "unknown key " + Quoted(key) + " of a curve (expected \"keys\")");
        if (!value.is_array())
            reader.Expected(at, "an array of keys", value);
        curve.Keys.resize(value.size());
        const FieldType& keyType = FieldTypeOf<CurveKey>();
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            const std::string keyAt = Child(at, i);
            ReadField(reader, keyType, &curve.Keys[i], value[i], keyAt);
            for (const char* required : {"time", "value"})
                if (!value[i].contains(required))
                    reader.Fail(keyAt, "missing " + Quoted(required));
            if (i > 0 && curve.Keys[i].Time < curve.Keys[i - 1].Time)
                reader.Fail(Child(keyAt, "time"), "keys must be in time order");
        }
    }
}

void ReadEventHook(Reader& reader, EventHook& hook, const Json& json, const std::string& pointer)
{
    if (!json.is_array())
        reader.Expected(pointer, "an array of {\"target\", \"component\", \"method\"}", json);
    if (!json.empty() && !reader.root)
        reader.Fail(pointer, "event hooks are only allowed in scenes and templates");
    hook.Entries.clear();
    hook.Entries.resize(json.size());
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (std::size_t i = 0; i < json.size(); ++i)
    {
        const Json& item = json[i];
        const std::string at = Child(pointer, i);
        if (!item.is_object())
            reader.Expected(at, "an object {\"target\", \"component\", \"method\"}", item);
        for (const auto& [key, value] : item.items())
            if (key != "target" && key != "component" && key != "method" && key != "argument")
                reader.Fail(Child(at, key),
                            "unknown key " + Quoted(key) + " (expected target, component, method, argument)");
        for (const char* required : {"target", "component", "method"})
            if (!item.contains(required))
                reader.Fail(at, "missing " + Quoted(required));

        EventHookEntry& entry = hook.Entries[i];
        entry.TargetPath = ReadString(reader, item.at("target"), Child(at, "target"));
        const std::string typeName = ReadString(reader, item.at("component"), Child(at, "component"));
        const TypeInfo* type = registry.Find(std::string_view(typeName));
        if (!type)
            reader.Fail(Child(at, "component"), "unknown component type " + Quoted(typeName));
        entry.Method = ReadString(reader, item.at("method"), Child(at, "method"));
        const MethodInfo* method = type->FindMethod(entry.Method);
        if (!method)
            reader.Fail(Child(at, "method"), typeName + " has no method " + Quoted(entry.Method));

        const std::string argumentAt = Child(at, "argument");
        const auto argument = item.find("argument");
        const bool given = argument != item.end();
        const std::string callName = typeName + "." + entry.Method;
        switch (method->arg)
        {
            case ArgKind::None:
                if (given)
                    reader.Fail(argumentAt, callName + " takes no argument");
                entry.Argument = std::monostate{};
                break;
            case ArgKind::Bool:
                if (given && !argument->is_boolean())
                    reader.Expected(argumentAt, "true or false (" + callName + " takes a bool)", *argument);
                entry.Argument = given ? argument->get<bool>() : false;
                break;
            case ArgKind::Int:
                if (given && !argument->is_number_integer())
                    reader.Expected(argumentAt, "an integer (" + callName + " takes an int)", *argument);
                entry.Argument = given ? ReadInt(reader, *argument, argumentAt) : 0;
                break;
            case ArgKind::Float:
                if (given && !argument->is_number())
                    reader.Expected(argumentAt, "a number (" + callName + " takes a float)", *argument);
                entry.Argument = given ? ReadFloat(reader, *argument, argumentAt) : 0.0f;
                break;
            case ArgKind::String:
                if (given && !argument->is_string())
                    reader.Expected(argumentAt, "a string (" + callName + " takes a string)", *argument);
                entry.Argument = given ? argument->get<std::string>() : std::string();
                break;
        }
        reader.hooks.push_back(PendingHook{&entry, type, at});
    }
}

void ReadField(Reader& reader, const FieldType& type, void* value, const Json& json,
               const std::string& pointer)
{
    switch (type.kind)
    {
        case FieldKind::Bool:
            *static_cast<bool*>(value) = ReadBool(reader, json, pointer);
            break;
        case FieldKind::Int:
            *static_cast<int*>(value) = ReadInt(reader, json, pointer);
            break;
        case FieldKind::Float:
            *static_cast<float*>(value) = ReadFloat(reader, json, pointer);
            break;
        case FieldKind::Double:
            *static_cast<double*>(value) = ReadDouble(reader, json, pointer);
            break;
        case FieldKind::String:
            *static_cast<std::string*>(value) = ReadString(reader, json, pointer);
            break;
        case FieldKind::Enum:
        {
            const EnumInfo& info = *type.enumInfo;
            std::string names;
            for (const auto& [member, number] : info.members)
                names += (names.empty() ? "" : ", ") + member;
            const std::string what = "a " + info.typeName + " (one of " + names + ")";
            if (!json.is_string())
                reader.Expected(pointer, what, json);
            const std::optional<int> parsed = info.Parse(json.get<std::string>());
            if (!parsed)
                reader.Expected(pointer, what, json);
            type.enumSet(value, *parsed);
            break;
        }
        case FieldKind::Vec2:
            *static_cast<glm::vec2*>(value) = ReadFloats<2>(reader, json, pointer, "[x, y]");
            break;
        case FieldKind::Vec3:
            *static_cast<glm::vec3*>(value) = ReadFloats<3>(reader, json, pointer, "[x, y, z]");
            break;
        case FieldKind::Vec4:
            *static_cast<glm::vec4*>(value) = ReadColour(reader, json, pointer);
            break;
        case FieldKind::Quat:
            *static_cast<glm::quat*>(value) =
                EulerDegreesToQuat(ReadFloats<3>(reader, json, pointer, "Euler degrees [x, y, z]"));
            break;
        case FieldKind::ObjectRef:
        {
            Handle& handle = *type.refHandle(value);
            handle = {};
            if (json.is_null())
                break;
            if (!json.is_string())
                reader.Expected(pointer, "a path in this file or null", json);
            if (!reader.root)
                reader.Fail(pointer, "object references are only allowed in scenes and templates");
            reader.refs.push_back(PendingRef{&type, value, json.get<std::string>(), pointer});
            break;
        }
        case FieldKind::TemplateRef:
        {
            auto& ref = *static_cast<TemplateRef*>(value);
            ref.Name.clear();
            if (json.is_null())
                break;
            if (!json.is_string() || json.get<std::string>().empty())
                reader.Expected(pointer, "a template name or null", json);
            const std::string name = json.get<std::string>();
            const std::string file = "templates/" + name + ".json";
            if (!IsFile(FullPath(file)))
                reader.Fail(pointer, "no template " + Quoted(name) + " (" + file + " not found)");
            ref.Name = name;
            break;
        }
        case FieldKind::EventHook:
            ReadEventHook(reader, *static_cast<EventHook*>(value), json, pointer);
            break;
        case FieldKind::Curve:
            ReadCurve(reader, *static_cast<Curve*>(value), json, pointer);
            break;
        case FieldKind::Struct:
            ReadStructFields(reader, *type.structInfo(), value, json, pointer);
            break;
        case FieldKind::Array:
        {
            if (!json.is_array())
                reader.Expected(pointer, "an array", json);
            // Sized once: pending references point into the elements.
            type.arrayResize(value, json.size());
            const FieldType& element = *type.element();
            for (std::size_t i = 0; i < json.size(); ++i)
                ReadField(reader, element, type.arrayAt(value, i), json[i], Child(pointer, i));
            break;
        }
    }
}

// ---- Object trees ----

GameObject* FindPath(GameObject& root, const std::string& path)
{
    Transform* found = root.GetTransform().Find(path);
    return found ? &found->GetGameObject() : nullptr;
}

int ReadLayer(const Reader& reader, const Json& json, const std::string& pointer)
{
    if (json.is_string())
    {
        const std::string name = json.get<std::string>();
        const int layer = Layers::NameToLayer(name);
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
            object.SetLayer(ReadLayer(reader, value, at));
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

// Builds the tree of one file inert, fills every field, resolves its references, then (for scenes) makes it
// live. On any failure the partial tree is destroyed before the error leaves.
GameObject& LoadTree(World& world, const std::string& relative, bool activate)
{
    const std::filesystem::path path = FullPath(relative);
    const Json json = ParseJson(ReadFileOrFail(path), path);
    Reader reader(path.string());
    try
    {
        GameObject& root = ReadObject(reader, world, json, "", nullptr);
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

// The inert templates of one World, by name.
class TemplateCache final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Assets;
    explicit TemplateCache(World&) {}
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
};

// ---- Data assets ----

struct DataAssetType
{
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<DataAsset>()> create;
    std::function<const StructInfo&()> describe;
    std::function<void*(DataAsset*)> self;
};

std::vector<DataAssetType>& DataAssetTypes()
{
    static std::vector<DataAssetType> types;
    return types;
}

const DataAssetType* FindDataAssetType(std::string_view name)
{
    for (const DataAssetType& type : DataAssetTypes())
        if (type.name == name)
            return &type;
    return nullptr;
}
} // namespace

void Resources::SetRoot(std::filesystem::path root)
{
    RootPath() = std::move(root);
}
const std::filesystem::path& Resources::Root()
{
    return RootPath();
}

std::string Resources::ReadText(const std::string& path)
{
    return ReadFileOrFail(FullPath(path));
}

// ---- Scenes and templates ----

GameObject& Resources::LoadScene(World& world, const std::string& nameOrPath)
{
    const bool isPath = nameOrPath.ends_with(".json");
    return LoadTree(world, isPath ? nameOrPath : "scenes/" + nameOrPath + ".json", true);
}

GameObject& Resources::LoadTemplate(World& world, const std::string& name)
{
    if (name.empty())
        throw LoadError("", "", "template reference is not set");
    TemplateCache& cache = world.GetSystem<TemplateCache>();
    if (auto found = cache.templates.find(name); found != cache.templates.end())
    {
        if (GameObject* cached = found->second.Get())
            return *cached;
        cache.templates.erase(found);
    }
    GameObject& loaded = LoadTree(world, "templates/" + name + ".json", false);
    cache.templates.emplace(name, Ref<GameObject>(loaded));
    return loaded;
}

GameObject& InstantiateTemplate(World& world, const TemplateRef& ref, Transform* parent)
{
    return world.Instantiate(Resources::LoadTemplate(world, ref), parent);
}

// ---- Data assets ----

void Resources::RegisterDataAssetType(
    std::string name, std::type_index type, std::function<std::unique_ptr<DataAsset>()> create,
    std::function<const StructInfo&()> describe, std::function<void*(DataAsset*)> self,
    std::function<bool(const DataAsset*)> /*isA: LoadAll<T> filters with a cast*/)
{
    if (const DataAssetType* known = FindDataAssetType(name))
    {
        TETHER_ASSERT(known->type == type, "two data asset classes registered under one kTypeName");
        return;
    }
    DataAssetTypes().push_back(
        DataAssetType{std::move(name), type, std::move(create), std::move(describe), std::move(self)});
}

namespace
{
std::shared_ptr<DataAsset> ReadDataAsset(const std::string& relative)
{
    const std::filesystem::path path = FullPath(relative);
    const Json json = ParseJson(ReadFileOrFail(path), path);
    Reader reader(path.string());
    if (!json.is_object())
        reader.Expected("", "an object {\"class\", fields...}", json);
    const auto className = json.find("class");
    if (className == json.end())
        reader.Fail("", "missing \"class\"");
    const std::string name = ReadString(reader, *className, "/class");
    const DataAssetType* type = FindDataAssetType(name);
    if (!type)
        reader.Fail("/class", "unknown data asset class " + Quoted(name));

    std::shared_ptr<DataAsset> asset = type->create();
    ReadStructFields(reader, type->describe(), type->self(asset.get()), json, "", {"class"});
    return asset;
}
} // namespace

std::shared_ptr<DataAsset> Resources::LoadAsset(const std::string& path)
{
    std::string relative = path;
    if (!IsFile(FullPath(relative)) && !relative.ends_with(".json"))
        relative += ".json";
    if (!IsFile(FullPath(relative)))
        return nullptr;
    std::shared_ptr<DataAsset> asset = ReadDataAsset(relative);
    asset->_assetPath = std::filesystem::path(relative).lexically_normal().generic_string();
    return asset;
}

std::vector<std::shared_ptr<DataAsset>> Resources::LoadAllAssets(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FullPath(folder), error))
        if (entry.is_regular_file(error) && entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());

    std::vector<std::shared_ptr<DataAsset>> assets;
    for (const std::string& name : names)
    {
        const std::string relative =
            (std::filesystem::path(folder) / name).lexically_normal().generic_string();
        std::shared_ptr<DataAsset> asset = ReadDataAsset(relative);
        asset->_assetPath = relative;
        assets.push_back(std::move(asset));
    }
    return assets;
}

// ---- Layer settings ----

LayerSettings ReadLayerSettings(const std::string& relative)
{
    const std::filesystem::path path = FullPath(relative);
    const Json json = ParseJson(ReadFileOrFail(path), path);
    Reader reader(path.string());
    if (!json.is_object())
        reader.Expected("", "an object {\"layers\", \"ignoreCollisions\"}", json);
    for (const auto& [key, value] : json.items())
        if (key != "layers" && key != "ignoreCollisions")
            reader.Fail(Child("", key),
                        "unknown key " + Quoted(key) + " (expected layers, ignoreCollisions)");

    LayerSettings settings;
    const auto layers = json.find("layers");
    if (layers == json.end())
        reader.Fail("", "missing \"layers\"");
    if (!layers->is_array() || layers->size() > std::size_t(Layers::kCount))
        reader.Expected("/layers", "an array of at most 32 layer names", *layers);
    for (std::size_t i = 0; i < layers->size(); ++i)
    {
        const std::string at = Child("/layers", i);
        std::string name = ReadString(reader, (*layers)[i], at);
        if (!name.empty() &&
            std::find(settings.layers.begin(), settings.layers.end(), name) != settings.layers.end())
            reader.Fail(at, "layer " + Quoted(name) + " is named twice");
        settings.layers.push_back(std::move(name));
    }

    const auto ignore = json.find("ignoreCollisions");
    if (ignore == json.end())
        return settings;
    if (!ignore->is_array())
        reader.Expected("/ignoreCollisions", "an array of [layer, layer] pairs", *ignore);
    for (std::size_t i = 0; i < ignore->size(); ++i)
    {
        const Json& pair = (*ignore)[i];
        const std::string at = Child("/ignoreCollisions", i);
        if (!pair.is_array() || pair.size() != 2)
            reader.Expected(at, "a pair [layer, layer]", pair);
        std::string names[2];
        for (std::size_t side = 0; side < 2; ++side)
        {
            const std::string sideAt = Child(at, side);
            names[side] = ReadString(reader, pair[side], sideAt);
            if (names[side].empty() || std::find(settings.layers.begin(), settings.layers.end(),
                                                 names[side]) == settings.layers.end())
                reader.Fail(sideAt, "unknown layer " + Quoted(names[side]));
        }
        settings.ignoreCollisions.emplace_back(names[0], names[1]);
    }
    return settings;
}
} // namespace tether
