/*
 * Works on described types at run time: it parses enumerator text, keeps the registered types, and
 * reaches fields and methods by name through untyped pointers. Registration fills the registry
 * first; lookups then return pointers into separately allocated infos, which stay put as the
 * tables grow. A method call goes from the component's dynamic type to its TypeInfo, then to the
 * MethodInfo and its stored call. Event hooks fire their entries along that same path.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <charconv>

namespace tether
{
namespace
{
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}
} // namespace

// Numbers the names as the language does: from 0, one more than the previous, restarting at an
// explicit value. "A, B = 4, C" gives A 0, B 4, C 5.
EnumInfo ParseEnumInfo(std::string_view typeName, std::string_view enumerators)
{
    EnumInfo info;
    info.typeName = std::string(typeName);
    int next = 0;
    while (!enumerators.empty())
    {
        const std::size_t comma = enumerators.find(',');
        std::string_view item = Trim(enumerators.substr(0, comma));
        // The npos test ends the loop: npos + 1 wraps to 0, which would take the whole list again.
        enumerators = comma == std::string_view::npos ? std::string_view() : enumerators.substr(comma + 1);
        if (item.empty())
            continue;
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos)
        {
            const std::string_view valueText = Trim(item.substr(equals + 1));
            int value = 0;
            const auto result = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
            // The pointer test catches text that merely starts with a number: "0x10" parses as 0
            // and stops at the x.
            TETHER_ASSERT(result.ec == std::errc() && result.ptr == valueText.data() + valueText.size(),
                          "TETHER_ENUM values must be plain decimal literals");
            next = value;
            item = Trim(item.substr(0, equals));
        }
        info.members.emplace_back(std::string(item), next);
        ++next;
    }
    return info;
}

std::optional<int> EnumInfo::Parse(std::string_view name) const
{
    for (const auto& [member, value] : members)
        if (member == name)
            return value;
    return std::nullopt;
}

std::string_view EnumInfo::NameOf(int value) const
{
    // When two names share a value, the one declared first is returned. The view points into this
    // EnumInfo.
    for (const auto& [member, v] : members)
        if (v == value)
            return member;
    return {};
}

const FieldInfo* StructInfo::FindField(std::string_view fieldName) const
{
    // The first match wins, so with Inherit called first, a base field comes before a derived one
    // of the same name.
    for (const FieldInfo& field : fields)
        if (field.name == fieldName)
            return &field;
    return nullptr;
}

const MethodInfo* StructInfo::FindMethod(std::string_view methodName) const
{
    for (const MethodInfo& method : methods)
        if (method.name == methodName)
            return &method;
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance()
{
    static TypeRegistry registry;
    return registry;
}

const TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> info)
{
    TETHER_ASSERT(Find(std::string_view(info->name)) == nullptr,
                  "two component types registered under one name");
    // The maps take the raw pointer before the move below, which leaves info null.
    _byName.emplace(info->name, info.get());
    _byType.emplace(info->type, info.get());
    _types.push_back(std::move(info));
    return *_types.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const
{
    auto found = _byName.find(name);
    return found == _byName.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const
{
    auto found = _byType.find(type);
    return found == _byType.end() ? nullptr : found->second;
}

const DataAssetTypeInfo& TypeRegistry::InsertDataAsset(std::unique_ptr<DataAssetTypeInfo> info)
{
    _dataAssets.push_back(std::move(info));
    return *_dataAssets.back();
}

void TypeRegistry::CheckSameDataAsset(const DataAssetTypeInfo& known, std::type_index type)
{
    // Lookup is by name alone, so without this a second class under a taken name would silently
    // get the first one's description.
    TETHER_ASSERT(known.type == type, "two data asset classes registered under one kTypeName");
}

const DataAssetTypeInfo* TypeRegistry::FindDataAsset(std::string_view name) const
{
    for (const auto& info : _dataAssets)
        if (info->name == name)
            return info.get();
    return nullptr;
}

const TypeInfo& TypeRegistry::Of(const Component& component)
{
    // typeid on the reference gives the dynamic type, so the derived class's entry is found.
    const TypeInfo* info = Find(typeid(component));
    TETHER_ASSERT(info != nullptr, "component type not registered: add it to its module's Register*Types()");
    return *info;
}

bool InvokeMethod(Component& component, std::string_view method, const MethodArg& argument)
{
    const TypeInfo* type = TypeRegistry::Instance().Find(typeid(component));
    if (!type)
        return false;
    const MethodInfo* info = type->FindMethod(method);
    if (!info)
        return false;
    // self turns the Component* into the derived pointer that the stored call casts back from
    // void*. An argument of another type than the method takes is replaced by a default value: an
    // int 3 for a float parameter arrives as 0.
    info->call(type->self(&component), argument);
    return true;
}

void EventHook::Invoke() const
{
    // Copy: a call may change this hook's owner (even destroy it).
    const std::vector<EventHookEntry> entries = Entries;
    const std::vector<std::function<void()>> listeners = _listeners;
    // Each target is resolved right before its call, so one swept by an earlier call is skipped.
    // Entries run before listeners, and an unknown method name is passed over without a message.
    for (const EventHookEntry& entry : entries)
        if (Component* target = entry.Target.Get())
            InvokeMethod(*target, entry.Method, entry.Argument);
    for (const auto& listener : listeners)
        listener();
}

// Handles are passed by reference into the value itself, so visit can rewrite them in place.
void VisitHandles(const FieldType& type, void* value, const std::function<void(Handle&)>& visit)
{
    switch (type.kind)
    {
        case FieldKind::ObjectRef:
            visit(*type.refHandle(value));
            break;
        case FieldKind::EventHook:
            for (EventHookEntry& entry : static_cast<EventHook*>(value)->Entries)
                visit(entry.Target.HandleStorage());
            break;
        case FieldKind::Struct:
            // The struct description is fetched through a function on first use, which lets a
            // struct hold a vector of its own type.
            for (const FieldInfo& field : type.structInfo()->fields)
                VisitHandles(*field.type, field.access(value), visit);
            break;
        case FieldKind::Array:
        {
            const FieldType& element = *type.element();
            const std::size_t size = type.arraySize(value);
            for (std::size_t i = 0; i < size; ++i)
                VisitHandles(element, type.arrayAt(value, i), visit);
            break;
        }
        // TemplateRef lands here because it holds an asset name, not a handle.
        default:
            break;
    }
}

// Defined here because converting to Object* needs the complete GameObject, which the header only
// forward declares.
Object* detail::PickGameObject(GameObject& object)
{
    return &object;
}
} // namespace tether
