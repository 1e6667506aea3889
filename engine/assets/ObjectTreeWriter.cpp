// ObjectTreeWriter: the current state of a tree as JSON, reusing the original document where unchanged.
//
//   ---- Leaf values ----
//   ---- Fields, structs and containers ----
//   ---- Objects and components ----

#include "engine/assets/ObjectTreeWriter.h"

#include "engine/assets/Curve.h"
#include "engine/assets/JsonReading.h"
#include "engine/assets/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <charconv>
#include <cstdlib>
#include <memory>

namespace tether::assets
{
namespace
{
// ---- Leaf values ----

// A float as its shortest decimal text, read back as the double the document will print.
Json Number(float value)
{
    // Widening 0.1f straight to double would print 0.10000000149011612. Going through the shortest
    // text that reads back as the same float gives the double 0.1 instead, which prints as 0.1.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Json(std::strtod(std::string(text, end).c_str(), nullptr));
}

// Narrows the authored number to float before comparing, as TryFloat does when reading. An
// authored 0.1 therefore matches 0.1f, although the two differ as doubles.
bool SameFloat(const Json& json, float value)
{
    return json.is_number() && static_cast<float>(json.get<double>()) == value;
}

template <int N> bool SameFloats(const Json& json, const glm::vec<N, float>& value)
{
    if (!json.is_array() || json.size() != N)
        return false;
    for (int i = 0; i < N; ++i)
        if (!SameFloat(json[static_cast<std::size_t>(i)], value[i]))
            return false;
    return true;
}

template <int N> Json Floats(const glm::vec<N, float>& value)
{
    Json array = Json::array();
    for (int i = 0; i < N; ++i)
        array.push_back(Number(value[i]));
    return array;
}

// "#RRGGBB" or "#RRGGBBAA" as the loader reads it.
bool SameHexColour(const Json& json, const glm::vec4& value)
{
    if (!json.is_string())
        return false;
    const std::string text = json.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 1 because the seven-character form has no digits for it. The loop runs three
    // times for 7 characters and four times for 9, so "#FF8000" becomes (1, 128/255, 0, 1).
    glm::vec4 colour(1.0f);
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel)
        colour[static_cast<int>(channel)] =
            float(std::strtol(text.substr(1 + channel * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    return colour == value;
}

// Compares rotations instead of angles, because one rotation can be written as several sets of
// Euler angles and converting the quaternion back need not give the authored ones.
bool SameQuat(const Json& json, const glm::quat& value)
{
    if (!json.is_array() || json.size() != 3)
        return false;
    glm::vec3 degrees;
    for (int i = 0; i < 3; ++i)
    {
        if (!json[static_cast<std::size_t>(i)].is_number())
            return false;
        degrees[i] = static_cast<float>(json[static_cast<std::size_t>(i)].get<double>());
    }
    const glm::quat read = EulerDegreesToQuat(degrees);
    // A quaternion and its negation stand for the same rotation, so either sign keeps the authored
    // angles. The comparison is otherwise exact, without a tolerance.
    return read == value || read == -value;
}

// Walks a tree once, holding the root and the two placement pointers for the whole walk.
// WriteObject calls itself for children and WriteComponent for components; from there Fields and
// Value call each other down to the leaves. A node that still stands for the current state is
// returned as the original's own JSON, which keeps its spelling. With neither placements nor
// snapshot, placed templates are written out in full.
class TreeWriter
{
public:
    // With snapshot and no placements to compare with, WriteObject records each placement's objects.
    TreeWriter(const GameObject& root, const PlacementSnapshot* placements, PlacementSnapshot* snapshot)
        : _root(root), _placements(placements), _snapshot(snapshot)
    {
    }

    Json WriteObject(const GameObject& object, const Json* original);

private:
    Json WritePlacement(const GameObject& object, const Json& original);
    Json Value(const FieldType& type, const void* value, void* defaults, const Json* original);
    Json Fields(const StructInfo& info, const void* value, void* defaults, const Json* original,
                Json out = Json::object());
    Json WriteComponent(const tether::Component& component, const Json* original);
    std::string PathOf(const GameObject& object) const;

    // PathOf stops climbing here, and the LoadErrors thrown by this class carry this object's name
    // in place of a file name.
    const GameObject& _root;
    const PlacementSnapshot* _placements;
    PlacementSnapshot* _snapshot;
};

// Both parts of the handle form the key, so objects that share a slot number but differ in
// generation have separate entries.
std::pair<std::uint32_t, std::uint32_t> KeyOf(const GameObject& object)
{
    return {object.GetHandle().slot, object.GetHandle().generation};
}

// The name an original object entry gives its object: a placement without one keeps its template's root
// name, which is the template's name.
std::string AuthoredName(const Json& entry)
{
    if (entry.contains("name"))
        return entry.value("name", "");
    return entry.value("template", "");
}

// Builds the path from the object upwards, leaving out the root's own name: B under A under the
// root gives "A/B", and the root itself gives "". Running out of parents before meeting the root
// means the object belongs to another tree, which a path in this file cannot name.
std::string TreeWriter::PathOf(const GameObject& object) const
{
    std::string path;
    for (const GameObject* o = &object; o != &_root; o = o->ParentObject())
    {
        if (!o)
            throw LoadError(_root.GetName(), "",
                            "a reference to " + Quoted(object.GetName()) + " points outside the file");
        path = path.empty() ? o->GetName() : o->GetName() + "/" + path;
    }
    return path;
}

// ---- Fields, structs and containers ----

// Keys of `original` first, in its order, then those it lacks, in description order. A field the original
// leaves out is written only when it differs from its default.
Json TreeWriter::Fields(const StructInfo& info, const void* value, void* defaults, const Json* original,
                        Json out)
{
    // Writes one field into out, or leaves it out when the original has no such key and the value
    // matches the default. With null defaults there is nothing to compare with, so the field is
    // written.
    auto write = [&](const FieldInfo& field)
    {
        const Json* authored = nullptr;
        if (original && original->is_object())
            if (const auto found = original->find(field.name); found != original->end())
                authored = &*found;
        // The accessors take a mutable pointer; the value itself is only read through it.
        void* self = const_cast<void*>(value);
        void* fieldDefaults = defaults ? field.access(defaults) : nullptr;
        Json written = Value(*field.type, field.access(self), fieldDefaults, authored);
        // The default goes through Value as well, so that for a plain field both sides have the
        // same JSON form. An int of 5 with default 5 and no authored key is dropped, but an
        // authored 5 stays.
        if (!authored && fieldDefaults && written == Value(*field.type, fieldDefaults, nullptr, nullptr))
            return;
        out[field.name] = std::move(written);
    };
    // Keys that name no field, such as a component's "type" and "enabled", are passed over here;
    // the caller has already put those two into out.
    if (original && original->is_object())
        for (const auto& [key, unused] : original->items())
            if (const FieldInfo* field = info.FindField(key))
                write(*field);
    // Authored fields are in out by now, so this pass only considers fields the original lacks.
    for (const FieldInfo& field : info.fields)
        if (!out.contains(field.name))
            write(field);
    return out;
}

// Converts one value according to its kind; the pointer must address an object of the type that
// the kind implies. The authored node is preferred whenever it reads as the same value, so a float
// authored as 1 is not rewritten as 1.0, nor a hex colour as an array.
Json TreeWriter::Value(const FieldType& type, const void* value, void* defaults, const Json* original)
{
    // A missing original is replaced by a null JSON, so the type tests below simply fail and no
    // case needs its own pointer check.
    const Json none;
    const Json& authored = original ? *original : none;
    switch (type.kind)
    {
        case FieldKind::Bool:
        {
            const bool v = *static_cast<const bool*>(value);
            return authored.is_boolean() && authored.get<bool>() == v ? authored : Json(v);
        }
        case FieldKind::Int:
        {
            const int v = *static_cast<const int*>(value);
            return authored.is_number_integer() && authored.get<int>() == v ? authored : Json(v);
        }
        case FieldKind::Float:
        {
            const float v = *static_cast<const float*>(value);
            return SameFloat(authored, v) ? authored : Number(v);
        }
        case FieldKind::Double:
        {
            const double v = *static_cast<const double*>(value);
            return authored.is_number() && authored.get<double>() == v ? authored : Json(v);
        }
        case FieldKind::String:
        {
            const auto& v = *static_cast<const std::string*>(value);
            return authored.is_string() && authored.get<std::string>() == v ? authored : Json(v);
        }
        case FieldKind::Enum:
        {
            const std::string name(type.enumInfo->NameOf(type.enumGet(value)));
            return authored.is_string() && authored.get<std::string>() == name ? authored : Json(name);
        }
        case FieldKind::Vec2:
        {
            const auto& v = *static_cast<const glm::vec2*>(value);
            return SameFloats<2>(authored, v) ? authored : Floats<2>(v);
        }
        case FieldKind::Vec3:
        {
            const auto& v = *static_cast<const glm::vec3*>(value);
            return SameFloats<3>(authored, v) ? authored : Floats<3>(v);
        }
        case FieldKind::Vec4:
        {
            const auto& v = *static_cast<const glm::vec4*>(value);
            // A colour may be authored as an array or as a hex string, and either form is kept
            // while it matches. A changed colour is written as an array of four numbers.
            return SameFloats<4>(authored, v) || SameHexColour(authored, v) ? authored : Floats<4>(v);
        }
        case FieldKind::Quat:
        {
            const auto& v = *static_cast<const glm::quat*>(value);
            return SameQuat(authored, v) ? authored : Floats<3>(QuatToEulerDegrees(v));
        }
        case FieldKind::ObjectRef:
        {
            // A handle that no longer resolves is written as null, the same as a reference that
            // was never set.
            Object* target = ResolveHandle(*type.refHandle(const_cast<void*>(value)));
            if (!target)
                return authored.is_null() && original ? authored : Json(nullptr);
            // The target may be a component or an object. Paths name objects only, so a component
            // is written as the path of the object that carries it, without saying which component
            // is meant.
            const auto* component = dynamic_cast<const tether::Component*>(target);
            const GameObject& object =
                component ? component->GetGameObject() : static_cast<const GameObject&>(*target);
            const std::string path = PathOf(object);
            return authored.is_string() && authored.get<std::string>() == path ? authored : Json(path);
        }
        case FieldKind::TemplateRef:
        {
            const auto& ref = *static_cast<const TemplateRef*>(value);
            if (!ref.IsSet())
                return authored.is_null() && original ? authored : Json(nullptr);
            return authored.is_string() && authored.get<std::string>() == ref.Name ? authored
                                                                                   : Json(ref.Name);
        }
        case FieldKind::EventHook:
        {
            Json entries = Json::array();
            for (const EventHookEntry& entry : static_cast<const EventHook*>(value)->Entries)
            {
                Json item = Json::object();
                // With a live target, the path and component name are worked out afresh, so they
                // follow renames and moves. Without one, the stored TargetPath is kept and the
                // component name is empty.
                const tether::Component* target = entry.Target.Get();
                item["target"] = target ? PathOf(target->GetGameObject()) : entry.TargetPath;
                item["component"] = target ? std::string(target->TypeName()) : std::string();
                item["method"] = entry.Method;
                // std::monostate means the entry has no argument, and then the key is left out
                // altogether.
                std::visit(
                    [&](const auto& argument)
                    {
                        if constexpr (!std::is_same_v<std::decay_t<decltype(argument)>, std::monostate>)
                            item["argument"] = argument;
                    },
                    entry.Argument);
                entries.push_back(std::move(item));
            }
            // The list is compared as a whole: one changed entry means that all of them are
            // written afresh.
            return entries == authored ? authored : entries;
        }
        case FieldKind::Curve:
        {
            const Curve& curve = *static_cast<const Curve*>(value);
            // The key must be known to exist first, because operator[] on a const Json cannot
            // insert a missing one.
            const Json* keys =
                authored.is_object() && authored.contains("keys") ? &authored["keys"] : nullptr;
            Json out = Json::array();
            const StructInfo& keyInfo = *FieldTypeOf<CurveKey>().structInfo();
            CurveKey defaultKey;
            for (std::size_t i = 0; i < curve.Keys.size(); ++i)
            {
                // Curve keys are paired with authored ones by position. The pairing affects only
                // spelling, key order and which default fields stay; the numbers come from the
                // curve, so inserting a key at the front still gives correct values.
                const Json* key = keys && i < keys->size() ? &(*keys)[i] : nullptr;
                out.push_back(Fields(keyInfo, &curve.Keys[i], &defaultKey, key));
            }
            Json written = Json::object();
            written["keys"] = std::move(out);
            return written == authored ? authored : written;
        }
        case FieldKind::Struct:
        {
            Json written = Fields(*type.structInfo(), value, defaults, original);
            return written == authored ? authored : written;
        }
        case FieldKind::Array:
        {
            const FieldType& element = *type.element();
            const std::size_t size = type.arraySize(value);
            // Default elements come from the scratch default owner's own array, grown to this size.
            if (defaults && type.arraySize(defaults) < size)
                type.arrayResize(defaults, size);
            Json out = Json::array();
            for (std::size_t i = 0; i < size; ++i)
            {
                // Elements are paired by index, and those past the end of the authored array have
                // no original. Each element is written even at its default, since dropping one
                // would shift the rest.
                const Json* item = authored.is_array() && i < authored.size() ? &authored[i] : nullptr;
                out.push_back(Value(element, type.arrayAt(const_cast<void*>(value), i),
                                    defaults ? type.arrayAt(defaults, i) : nullptr, item));
            }
            return out == authored ? authored : out;
        }
    }
    // A kind without a case above is written as null.
    return Json(nullptr);
}

// ---- Objects and components ----

Json TreeWriter::WriteComponent(const tether::Component& component, const Json* original)
{
    const TypeInfo& info = TypeRegistry::Instance().Of(component);
    // A newly created component supplies the field defaults. It belongs to this call alone, which
    // matters because Value may grow its arrays while comparing.
    const std::unique_ptr<tether::Component> defaults = info.create();
    Json out = Json::object();
    out["type"] = std::string(component.TypeName());
    if (original && original->contains("enabled"))
        out["enabled"] = (*original)["enabled"];
    // A missing "enabled" counts as true. An enabled component without the key gains nothing, a
    // disabled one gains false, and an authored value is replaced only when it disagrees with the
    // component.
    if (component.IsEnabled() != (out.contains("enabled") ? out["enabled"].get<bool>() : true))
        out["enabled"] = component.IsEnabled();
    // out goes in already holding "type" and perhaps "enabled", so these stay ahead of the fields.
    out = Fields(info, info.self(const_cast<tether::Component*>(&component)), info.self(defaults.get()),
                 original, std::move(out));
    return original && out == *original ? *original : out;
}

// Handles an object whose original entry places a template. Such an entry cannot express changes
// to the objects it creates, so it is returned untouched or, when a comparison fails, the write
// stops with an error.
Json TreeWriter::WritePlacement(const GameObject& object, const Json& original)
{
    // Passing no original makes the result depend on the object's state alone, so the expansion
    // taken for the snapshot and the one taken when writing can be compared directly. Templates
    // nested inside are expanded too.
    Json expanded = WriteObject(object, nullptr);
    if (_snapshot)
    {
        _snapshot->expanded[KeyOf(object)] = std::move(expanded);
        return original;
    }
    if (!_placements)
        return expanded;
    const auto found = _placements->expanded.find(KeyOf(object));
    // An object that was not in the snapshot is treated like a changed one. The expansion includes
    // the placed object itself, so a new name or position on it also ends in the error below.
    if (found != _placements->expanded.end() && found->second == expanded)
        return original;
    const std::string name = original.value("template", "");
    throw LoadError(_root.GetName(), "",
                    "the change reaches inside the placed template " + Quoted(name) + " (object " +
                        Quoted(object.GetName()) + "): make it in templates/" + name + ".json");
}

// Writes one object and, recursively, its children. Keys the original has are kept even at default
// values; keys it lacks are added only when they differ from the default, apart from "name", which
// is written regardless.
Json TreeWriter::WriteObject(const GameObject& object, const Json* original)
{
    if (original && original->is_object() && original->contains("template"))
        return WritePlacement(object, *original);
    const Json none = Json::object();
    const Json& authored = original && original->is_object() ? *original : none;
    const Transform& transform = object.GetTransform();
    Json out = Json::object();
    // The original's keys first, in its order; "components" and "children" are filled in below.
    for (const auto& [key, unused] : authored.items())
        out[key] = nullptr;
    // For values that compare directly as JSON. Position, rotation and scale have their own
    // branches because they need the float and quaternion comparisons.
    auto keep = [&](const char* key, Json value, bool isDefault)
    {
        if (!authored.contains(key) && isDefault)
            return;
        out[key] = authored.contains(key) && authored[key] == value ? authored[key] : std::move(value);
    };
    out["name"] = object.GetName();
    // Active is the default, so the flag serves as its own default test: only false is added to an
    // entry without the key.
    keep("active", object.ActiveSelf(), object.ActiveSelf());
    const int layer = object.GetLayer();
    // The original may give the layer as a name or a number, and either form is kept while it
    // still means the current layer. An authored 5 stays 5 on layer 5; once the layer changes, the
    // new one is written by name, even when it is layer 0.
    if (authored.contains("layer") && authored["layer"].is_string() &&
        Layers::NameToLayer(object.GetWorld(), authored["layer"].get<std::string>()) == layer)
        out["layer"] = authored["layer"];
    else if (authored.contains("layer") && authored["layer"].is_number_integer() &&
             authored["layer"].get<int>() == layer)
        out["layer"] = authored["layer"];
    else if (authored.contains("layer") || layer != 0)
        out["layer"] = Layers::LayerToName(object.GetWorld(), layer);
    keep("tag", object.GetTag(), object.GetTag() == "Untagged" || object.GetTag().empty());
    const glm::vec3 position = transform.LocalPosition();
    if (authored.contains("position") && SameFloats<3>(authored["position"], position))
        out["position"] = authored["position"];
    else if (authored.contains("position") || position != glm::vec3(0.0f))
        out["position"] = Floats<3>(position);
    const glm::quat rotation = transform.LocalRotation();
    if (authored.contains("rotation") && SameQuat(authored["rotation"], rotation))
        out["rotation"] = authored["rotation"];
    else if (authored.contains("rotation") || rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        out["rotation"] = Floats<3>(QuatToEulerDegrees(rotation));
    const glm::vec3 scale = transform.LocalScale();
    if (authored.contains("scale") && SameFloats<3>(authored["scale"], scale))
        out["scale"] = authored["scale"];
    else if (authored.contains("scale") || scale != glm::vec3(1.0f))
        out["scale"] = Floats<3>(scale);

    // Components and children, each matched in order to the next original one of the same type or name.
    const Json* authoredComponents = authored.contains("components") ? &authored["components"] : nullptr;
    Json components = Json::array();
    // The search resumes after the last match, so an authored entry is used at most once. With [A,
    // B, C] authored and [A, C] present, C finds index 2. After a swap to [B, A], B takes index 1
    // and A finds nothing from 2 onwards, so A is written without an original.
    std::size_t next = 0;
    for (const auto& component : object.Components())
    {
        // The transform is already covered by "position", "rotation" and "scale" above.
        if (dynamic_cast<const Transform*>(component.get()))
            continue;
        const Json* match = nullptr;
        if (authoredComponents)
            for (std::size_t i = next; i < authoredComponents->size(); ++i)
                if ((*authoredComponents)[i].value("type", "") == component->TypeName())
                {
                    match = &(*authoredComponents)[i];
                    next = i + 1;
                    break;
                }
        components.push_back(WriteComponent(*component, match));
    }
    // An authored empty list stays, while an object without components does not gain the key.
    if (authoredComponents || !components.empty())
        out["components"] =
            authoredComponents && components == *authoredComponents ? *authoredComponents : components;
    const Json* authoredChildren = authored.contains("children") ? &authored["children"] : nullptr;
    Json children = Json::array();
    // The children have their own authored list, so the search starts again from its beginning.
    next = 0;
    for (int i = 0; i < object.ChildCount(); ++i)
    {
        const GameObject& child = object.Child(i);
        const Json* match = nullptr;
        if (authoredChildren)
            for (std::size_t k = next; k < authoredChildren->size(); ++k)
                if (AuthoredName((*authoredChildren)[k]) == child.GetName())
                {
                    match = &(*authoredChildren)[k];
                    next = k + 1;
                    break;
                }
        // A child without a match is written out in full. That includes a placed object whose name
        // no longer agrees with its entry, because the placement is recognised only through the
        // matched original.
        children.push_back(WriteObject(child, match));
    }
    if (authoredChildren || !children.empty())
        out["children"] = authoredChildren && children == *authoredChildren ? *authoredChildren : children;
    return original && out == *original ? *original : out;
}
} // namespace

// Call this while the tree still agrees with original, before any edits, because the recorded
// expansions are what later writes are compared with. The JSON from the walk is discarded; only
// the snapshot it fills is kept.
PlacementSnapshot SnapshotPlacements(const GameObject& root, const Json& original)
{
    PlacementSnapshot snapshot;
    TreeWriter(root, nullptr, &snapshot).WriteObject(root, &original);
    return snapshot;
}

// The snapshot must come from these same live objects, since entries are found by handle. A null
// original writes the tree from scratch, and null placements replace placed templates with their
// expanded objects.
Json WriteObjectTree(const GameObject& root, const Json* original, const PlacementSnapshot* placements)
{
    return TreeWriter(root, placements, nullptr).WriteObject(root, original);
}
} // namespace tether::assets
