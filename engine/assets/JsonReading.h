#pragma once
// Reading authored JSON, shared by the assets module's loaders (the few translation units that include
// json.hpp): files under an assets root, parsing that refuses a key given twice, JSON pointers, the wording
// of LoadError messages, and one reader per field kind driven by the field descriptions.

#include "engine/assets/LoadError.h"
#include "engine/core/Reflection.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tether
{
class GameObject;

namespace assets
{
using Json = nlohmann::ordered_json;

// ---- Files ----

// Authored files are large (a scene of a few MB) but never this large.
constexpr std::uintmax_t kMaxAssetBytes = std::uintmax_t(64) << 20;

bool IsFile(const std::filesystem::path& path);
// The file's bytes; nullopt when it is not a regular file; LoadError naming `shown` (by default the path)
// when it is too large.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, const std::string& shown);
std::optional<std::string> ReadFileText(const std::filesystem::path& path);
// A file under root as messages show it, "scenes/main.json"; a file elsewhere keeps its full path.
std::string ShownFile(const std::filesystem::path& root, const std::filesystem::path& file);

// An authored file, parsed, with its name as messages show it.
struct AssetJson
{
    std::string shown;
    Json json;
};
// Reads root/relative; throws LoadError when it is missing or malformed.
AssetJson ReadAssetJson(const std::filesystem::path& root, const std::string& relative);
// Parses text; throws LoadError naming `shown` when it is malformed or gives a key twice in one object.
Json ParseJson(const std::string& text, const std::string& shown);

// ---- Messages ----

std::string Child(const std::string& pointer, std::string_view key);
std::string Child(const std::string& pointer, std::size_t index);
std::string Quoted(std::string_view text);
// How a found value reads in a message: scalars as written (shortened), containers by kind.
std::string Shown(const Json& value);

// ---- The reader of one file ----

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
    // file: the name messages show; root: the assets folder it was read from (template names are
    // checked against it).
    Reader(std::string file, std::filesystem::path root) : _file(std::move(file)), _root(std::move(root)) {}
    const std::filesystem::path& Root() const { return _root; }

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
    std::filesystem::path _root;
};

// ---- Field values ----

bool ReadBool(const Reader& reader, const Json& json, const std::string& pointer);
int ReadInt(const Reader& reader, const Json& json, const std::string& pointer);
double ReadDouble(const Reader& reader, const Json& json, const std::string& pointer);
float ReadFloat(const Reader& reader, const Json& json, const std::string& pointer);
std::string ReadString(const Reader& reader, const Json& json, const std::string& pointer);

// A number within float range, without the pointer a message would need; false, leaving out as it was,
// for anything ReadFloat refuses.
inline bool TryFloat(const Json& json, float& out)
{
    if (!json.is_number())
        return false;
    const double value = json.get<double>();
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(value);
    return true;
}

// n numbers in an array of n, as ReadFloats reads them; false, leaving out as it was, for anything it
// refuses. Most values read are fine: their pointers are made only for the message of one that is not.
template <int N> bool TryFloats(const Json& json, glm::vec<N, float>& out)
{
    if (!json.is_array() || json.size() != N)
        return false;
    glm::vec<N, float> read;
    for (int i = 0; i < N; ++i)
        if (!TryFloat(json[static_cast<std::size_t>(i)], read[i]))
            return false;
    out = read;
    return true;
}

// n numbers in an array: vectors, colours and Euler angles.
template <int N>
glm::vec<N, float> ReadFloats(const Reader& reader, const Json& json, const std::string& pointer,
                              const char* what)
{
    if (glm::vec<N, float> read; TryFloats<N>(json, read))
        return read;
    if (!json.is_array() || json.size() != N)
        reader.Expected(pointer, what, json);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        out[i] =
            ReadFloat(reader, json[static_cast<std::size_t>(i)], Child(pointer, static_cast<std::size_t>(i)));
    return out;
}

// The same readers for the value of `key` in the object at `owner`: the value's own pointer is made only
// for the message of a value they refuse (most values read are fine).
inline bool ReadBool(const Reader& reader, const Json& json, const std::string& owner, std::string_view key)
{
    return json.is_boolean() ? json.get<bool>() : ReadBool(reader, json, Child(owner, key));
}
inline std::string ReadString(const Reader& reader, const Json& json, const std::string& owner,
                              std::string_view key)
{
    return json.is_string() ? json.get<std::string>() : ReadString(reader, json, Child(owner, key));
}
template <int N>
glm::vec<N, float> ReadFloats(const Reader& reader, const Json& json, const std::string& owner,
                              std::string_view key, const char* what)
{
    glm::vec<N, float> read;
    return TryFloats<N>(json, read) ? read : ReadFloats<N>(reader, json, Child(owner, key), what);
}

// Keys of an object that a reader handles itself (a component's "type" and "enabled").
using ReservedKeys = std::initializer_list<std::string_view>;

// Every key of json as a described field of info (unknown keys are errors), into the object at self.
void ReadStructFields(Reader& reader, const StructInfo& info, void* self, const Json& json,
                      const std::string& pointer, ReservedKeys reserved = {});
void ReadField(Reader& reader, const FieldType& type, void* value, const Json& json,
               const std::string& pointer);
// A value of a plain kind (bool, int, float, double, string, enum, vec2, vec3, a colour as an array, Euler
// angles) read as ReadField reads it, without its pointer; false, leaving value as it was, for any other
// kind or any value ReadField would refuse (which the caller then reads with ReadField, for its message).
bool TryReadPlain(const FieldType& type, void* value, const Json& json);
} // namespace assets
} // namespace tether
