#pragma once
// Field and method descriptions. Every described type lists its engine-set fields and its bindable
// operations once, in a static Describe(Fields<T>&); that one description drives JSON loading,
// template copying, reference remapping and scene-bound event hooks.
//
//     void Fan::Describe(Fields<Fan>& fields)
//     {
//         fields.Add("Force", &Fan::Force);     // newtons
//         fields.Method("TurnOff", &Fan::TurnOff);
//     }
//
// Value types a field may have: bool, int, float, double, std::string, enums declared with
// TETHER_ENUM, glm::vec2/vec3/vec4 (colours are vec4), glm::quat (authored as Euler degrees),
// Ref<GameObject>/Ref<SomeComponent>, TemplateRef, EventHook, Curve, std::vector of any of these,
// and plain structs that have their own Describe.

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tether
{
class Component;
class GameObject;
struct StructInfo;

enum class FieldKind
{
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    ObjectRef,   // Ref<GameObject> or Ref<SomeComponent>: a path inside the same scene or template
    TemplateRef, // an asset name under assets/templates
    EventHook,   // ordered list of {target path, component, method, optional argument}
    Curve,       // Hermite keys (engine/assets/Curve.h)
    Struct,
    Array,
};

// ---- Enums ----

struct EnumInfo
{
    std::string typeName;
    std::vector<std::pair<std::string, int>> members; // in declaration order

    std::optional<int> Parse(std::string_view name) const;
    std::string_view NameOf(int value) const; // "" for a value without a name
};

// Parses the text of an enumerator list ("A, B = 4, C") into names and values.
EnumInfo ParseEnumInfo(std::string_view typeName, std::string_view enumerators);

// Declares an enum class together with its names, so that it can be a field and be logged by name.
//     TETHER_ENUM(GameState, std::int32_t, SplashScreen, Settings, PreGameplay)
#define TETHER_ENUM(Name, Underlying, ...)                                                                   \
    enum class Name : Underlying                                                                             \
    {                                                                                                        \
        __VA_ARGS__                                                                                          \
    };                                                                                                       \
    inline const ::tether::EnumInfo& TetherEnumInfo(Name*)                                                   \
    {                                                                                                        \
        static const ::tether::EnumInfo info = ::tether::ParseEnumInfo(#Name, #__VA_ARGS__);                 \
        return info;                                                                                         \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e)
{
    {
        TetherEnumInfo(e)
        } -> std::same_as<const EnumInfo&>;
};

template <NamedEnum E> const EnumInfo& EnumInfoOf()
{
    return TetherEnumInfo(static_cast<E*>(nullptr));
}

// The member name of an enum value, e.g. EnumName(GameState::Menu) == "Menu".
template <NamedEnum E> std::string EnumName(E value)
{
    return std::string(EnumInfoOf<E>().NameOf(static_cast<int>(value)));
}

// ---- Scene-bound hooks and template references ----

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgKind
{
    None,
    Bool,
    Int,
    Float,
    String
};

struct EventHookEntry
{
    Ref<Component> Target;
    std::string Method;
    MethodArg Argument;
    std::string TargetPath; // as authored, for messages
};

// An ordered list of scene-bound calls ({target, method, argument}), fired by Invoke. Calls whose target
// has been destroyed are skipped. Runtime listeners added in code are not part of the data and are not
// copied with the object.
class EventHook
{
public:
    std::vector<EventHookEntry> Entries;

    void Invoke() const;
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }

    EventHook() = default;
    EventHook(const EventHook& other) : Entries(other.Entries) {}
    EventHook& operator=(const EventHook& other)
    {
        Entries = other.Entries;
        return *this;
    }

private:
    std::vector<std::function<void()>> _listeners;
};

// A reference to a template asset by name (assets/templates/<Name>.json). Resolved per World when used,
// so that cached configuration data may hold it safely.
struct TemplateRef
{
    std::string Name;

    bool IsSet() const { return !Name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// ---- Field types ----

struct FieldType
{
    FieldKind kind;
    std::string typeName;
    void (*copy)(const void* from, void* to) = nullptr;

    // Enum
    const EnumInfo* enumInfo = nullptr;
    int (*enumGet)(const void* value) = nullptr;
    void (*enumSet)(void* value, int v) = nullptr;

    // Struct
    const StructInfo* (*structInfo)() = nullptr;

    // Array
    const FieldType* (*element)() = nullptr;
    std::size_t (*arraySize)(const void* value) = nullptr;
    void (*arrayResize)(void* value, std::size_t size) = nullptr;
    void* (*arrayAt)(void* value, std::size_t index) = nullptr;

    // ObjectRef: whether an object is acceptable (GameObject, or a component of the right type), and the
    // handle inside the Ref. refComponentType is empty for Ref<GameObject>.
    std::string refComponentType;
    Object* (*refPick)(GameObject& object) = nullptr; // the GameObject itself or its first matching component
    bool (*refAccepts)(Object* object) = nullptr;
    Handle* (*refHandle)(void* value) = nullptr;
};

template <class V> const FieldType& FieldTypeOf();

// Extension point: a module that defines a value type with its own loader names its kind here.
template <class V> struct CustomFieldKind;

struct FieldInfo
{
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* self)> access;
};

struct MethodInfo
{
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const MethodArg& argument)> call;
};

struct StructInfo
{
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Whole-value rules the single fields cannot express (arrays that must match in length, ...): the
    // problem in words, or an empty string when the value is sound. Loaders report it as a LoadError.
    std::function<std::string(const void* self)> check;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

template <class T> class Fields
{
public:
    explicit Fields(StructInfo& info) : _info(info) {}

    template <class V, class C>
    requires std::is_base_of_v<C, T>
    void Add(std::string name, V C::*member)
    {
        _info.fields.push_back(FieldInfo{std::move(name), &FieldTypeOf<V>(), [member](void* self) -> void* {
                                             return &(static_cast<T*>(self)->*member);
                                         }});
    }

    template <class R, class C>
    requires std::is_base_of_v<C, T>
    void Method(std::string name, R (C::*fn)())
    {
        _info.methods.push_back(MethodInfo{std::move(name), ArgKind::None,
                                           [fn](void* self, const MethodArg&)
                                           { (static_cast<T*>(self)->*fn)(); }});
    }

    template <class R, class C, class A>
    requires std::is_base_of_v<C, T>
    void Method(std::string name, R (C::*fn)(A))
    {
        using Arg = std::remove_cvref_t<A>;
        _info.methods.push_back(MethodInfo{std::move(name), ArgKindOf<Arg>(),
                                           [fn](void* self, const MethodArg& argument)
                                           { (static_cast<T*>(self)->*fn)(ArgAs<Arg>(argument)); }});
    }

    // A rule over the whole value, checked once its fields are read from data: `rule` returns the
    // problem in words ("Colliders has 2 entries, Rigidbodies 3"), or an empty string when it is sound.
    void Check(std::function<std::string(const T&)> rule)
    {
        _info.check = [rule = std::move(rule)](const void* self)
        { return rule(*static_cast<const T*>(self)); };
    }

    // Adds the fields and methods that Base describes (call it first, from the derived Describe).
    template <class Base>
    requires std::is_base_of_v<Base, T>
    void Inherit()
    {
        StructInfo baseInfo;
        Fields<Base> baseFields(baseInfo);
        Base::Describe(baseFields);
        for (FieldInfo& field : baseInfo.fields)
        {
            auto access = field.access;
            field.access = [access](void* self) { return access(static_cast<Base*>(static_cast<T*>(self))); };
            _info.fields.push_back(std::move(field));
        }
        for (MethodInfo& method : baseInfo.methods)
        {
            auto call = method.call;
            method.call = [call](void* self, const MethodArg& a)
            { call(static_cast<Base*>(static_cast<T*>(self)), a); };
            _info.methods.push_back(std::move(method));
        }
    }

private:
    template <class A> static constexpr ArgKind ArgKindOf()
    {
        if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<A, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<A, std::string>)
            return ArgKind::String;
        else
            static_assert(sizeof(A) == 0,
                          "bindable methods take no argument or one bool, int, float or string");
    }

    template <class A> static A ArgAs(const MethodArg& argument)
    {
        if (const A* value = std::get_if<A>(&argument))
            return *value;
        return A{};
    }

    StructInfo& _info;
};

template <class T>
concept Described = requires(Fields<T>& fields)
{
    T::Describe(fields);
};

// ---- Component types ----

struct TypeInfo : StructInfo
{
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> self; // the Component* as the derived T*, for field access
};

struct DataAssetTypeInfo : StructInfo
{
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<DataAsset>()> create;
    std::function<void*(DataAsset*)> self; // the DataAsset* as the derived T*, for field access
};

// The process-wide table of component and data asset types, filled once at start-up by each module's
// Register*Types(). Types are facts of the program, not state: nothing here changes while a World runs.
class TypeRegistry
{
public:
    static TypeRegistry& Instance();

    template <class T> const TypeInfo& Add()
    {
        if (const TypeInfo* known = Find(typeid(T)))
            return *known;
        auto info = NewDescribed<TypeInfo, T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        return Insert(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo& Of(const Component& component); // registers nothing; asserts the type is known

    // Data asset classes, made by the name a file gives in its "class".
    template <class T> const DataAssetTypeInfo& AddDataAsset()
    {
        if (const DataAssetTypeInfo* known = FindDataAsset(T::kTypeName))
        {
            CheckSameDataAsset(*known, typeid(T));
            return *known;
        }
        auto info = NewDescribed<DataAssetTypeInfo, T>();
        info->create = [] { return std::unique_ptr<DataAsset>(new T()); };
        info->self = [](DataAsset* a) -> void* { return static_cast<T*>(a); };
        return InsertDataAsset(std::move(info));
    }
    const DataAssetTypeInfo* FindDataAsset(std::string_view name) const;

private:
    // A fresh Info for T: its name, its type and its described fields and methods.
    template <class Info, class T> static std::unique_ptr<Info> NewDescribed()
    {
        auto info = std::make_unique<Info>();
        info->name = std::string(T::kTypeName);
        info->type = typeid(T);
        if constexpr (Described<T>)
        {
            Fields<T> fields(*info);
            T::Describe(fields);
        }
        return info;
    }
    const TypeInfo& Insert(std::unique_ptr<TypeInfo> info);
    const DataAssetTypeInfo& InsertDataAsset(std::unique_ptr<DataAssetTypeInfo> info);
    static void CheckSameDataAsset(const DataAssetTypeInfo& known, std::type_index type);
    std::vector<std::unique_ptr<DataAssetTypeInfo>> _dataAssets; // in registration order
    std::vector<std::unique_ptr<TypeInfo>> _types;               // in registration order
    // Lookups (every copied component asks once or twice). By type a hash table: an ordered map of
    // type_index compares mangled names with strcmp at every step; it is only ever looked up, never walked.
    std::map<std::string, const TypeInfo*, std::less<>> _byName;
    std::unordered_map<std::type_index, const TypeInfo*> _byType;
};

// Invokes a described method by name on a component; false when it has no such method.
bool InvokeMethod(Component& component, std::string_view method, const MethodArg& argument = {});

// Calls visit on every object handle held by a value of the given type (Refs, event hook targets,
// recursively through structs and arrays). Used to remap references when a template is copied.
void VisitHandles(const FieldType& type, void* value, const std::function<void(Handle&)>& visit);

// ---- FieldTypeOf ----

namespace detail
{
template <class V> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
    using Target = T;
};
template <class V> struct IsVector : std::false_type
{
};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type
{
    using Element = E;
};

Object* PickGameObject(GameObject& object);
template <class T> Object* PickComponent(GameObject& object);
template <class T> bool AcceptsObject(Object* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}
} // namespace detail

template <class V> const FieldType& FieldTypeOf()
{
    static const FieldType type = []
    {
        FieldType t{};
        t.copy = [](const void* from, void* to) { *static_cast<V*>(to) = *static_cast<const V*>(from); };
        if constexpr (std::is_same_v<V, bool>)
            t.kind = FieldKind::Bool, t.typeName = "bool";
        else if constexpr (std::is_same_v<V, int>)
            t.kind = FieldKind::Int, t.typeName = "int";
        else if constexpr (std::is_same_v<V, float>)
            t.kind = FieldKind::Float, t.typeName = "float";
        else if constexpr (std::is_same_v<V, double>)
            t.kind = FieldKind::Double, t.typeName = "double";
        else if constexpr (std::is_same_v<V, std::string>)
            t.kind = FieldKind::String, t.typeName = "string";
        else if constexpr (std::is_same_v<V, glm::vec2>)
            t.kind = FieldKind::Vec2, t.typeName = "vec2";
        else if constexpr (std::is_same_v<V, glm::vec3>)
            t.kind = FieldKind::Vec3, t.typeName = "vec3";
        else if constexpr (std::is_same_v<V, glm::vec4>)
            t.kind = FieldKind::Vec4, t.typeName = "vec4";
        else if constexpr (std::is_same_v<V, glm::quat>)
            t.kind = FieldKind::Quat, t.typeName = "quaternion";
        else if constexpr (std::is_same_v<V, EventHook>)
            t.kind = FieldKind::EventHook, t.typeName = "event hook";
        else if constexpr (std::is_same_v<V, TemplateRef>)
            t.kind = FieldKind::TemplateRef, t.typeName = "template";
        else if constexpr (NamedEnum<V>)
        {
            t.kind = FieldKind::Enum;
            t.enumInfo = &EnumInfoOf<V>();
            t.typeName = t.enumInfo->typeName;
            t.enumGet = [](const void* v) { return static_cast<int>(*static_cast<const V*>(v)); };
            t.enumSet = [](void* v, int value) { *static_cast<V*>(v) = static_cast<V>(value); };
        }
        else if constexpr (detail::IsRef<V>::value)
        {
            using Target = typename detail::IsRef<V>::Target;
            t.kind = FieldKind::ObjectRef;
            if constexpr (std::is_same_v<Target, GameObject>)
            {
                t.typeName = "GameObject";
                t.refPick = &detail::PickGameObject;
            }
            else
            {
                if constexpr (requires { Target::kTypeName; })
                    t.typeName = std::string(Target::kTypeName);
                else
                    t.typeName = "Component";
                t.refComponentType = t.typeName;
                t.refPick = &detail::PickComponent<Target>;
            }
            t.refAccepts = &detail::AcceptsObject<Target>;
            t.refHandle = [](void* v) -> Handle* { return &static_cast<V*>(v)->HandleStorage(); };
        }
        else if constexpr (detail::IsVector<V>::value)
        {
            using Element = typename detail::IsVector<V>::Element;
            t.kind = FieldKind::Array;
            t.element = [] { return &FieldTypeOf<Element>(); };
            t.typeName = "array of " + FieldTypeOf<Element>().typeName;
            t.arraySize = [](const void* v) { return static_cast<const V*>(v)->size(); };
            t.arrayResize = [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); };
            t.arrayAt = [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
        }
        else if constexpr (Described<V>)
        {
            t.kind = FieldKind::Struct;
            t.structInfo = []() -> const StructInfo*
            {
                static const StructInfo info = []
                {
                    StructInfo s;
                    if constexpr (requires { V::kTypeName; })
                        s.name = std::string(V::kTypeName);
                    Fields<V> fields(s);
                    V::Describe(fields);
                    return s;
                }();
                return &info;
            };
            t.typeName = "object";
        }
        else
        {
            t.kind = CustomFieldKind<V>::kKind;
            t.typeName = CustomFieldKind<V>::kName;
        }
        return t;
    }();
    return type;
}
} // namespace tether
