// Reading authored JSON: files, parsing, messages and the field readers (see JsonReading.h).
//
// Index
//   ---- Files ----
//   ---- Parsing ----
//   ---- Messages ----
//   ---- Field values ----   one reader per FieldKind

#include "engine/assets/JsonReading.h"

#include "engine/assets/Curve.h"
#include "engine/core/Assert.h"
#include "engine/core/JsonNesting.h"
#include "engine/core/MessageText.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace tether::assets
{
// ---- Files ----

namespace
{
std::string TooLarge(std::uintmax_t size)
{
    // The size is given in exact bytes, the limit in whole MB: the shift by 20 divides by 1048576.
    return "the file has " + std::to_string(size) + " bytes, more than an asset may have (" +
           std::to_string(kMaxAssetBytes >> 20) + " MB)";
}

// Closes a POSIX file descriptor when the read ends, however it ends.
struct FileDescriptor
{
    // A negative value means nothing is open, which is also what a failed open leaves here. The
    // destructor closes whatever it holds, so keep one instance per descriptor: a copy would close
    // it twice.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

bool IsFile(const std::filesystem::path& path)
{
    // The error_code overload turns a failed look-up, such as a missing folder on the way, into
    // false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Returns nullopt when the path cannot be opened or is not a regular file, so the caller can word
// that itself; a file over the size limit throws instead. The name in shown serves that message
// only.
std::optional<std::string> ReadFileText(const std::filesystem::path& path, const std::string& shown)
{
    // One open, one fstat and the reads: an asset load reads many small files, and every further look-up
    // of the path (is it a file, how large) walks the whole path again in the kernel. Non-blocking, so
    // that a FIFO in the assets folder is refused instead of waited on.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // Asked of the open descriptor, not the path, so the kind and size belong to the very file
    // that is read even if the path is replaced meanwhile. A folder can be opened read-only too
    // and is turned away here.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    // Checked before the buffer is made, so an oversized file costs no memory.
    if (size > kMaxAssetBytes)
        throw LoadError(shown, "", TooLarge(size));
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // One read may deliver less than was asked for, so each pass continues behind the bytes
    // already there. Bytes added to the file after fstat are not read.
    while (done < text.size())
    {
        const ssize_t got = ::read(file.fd, text.data() + done, text.size() - done);
        // A signal came before any data: nothing is lost and the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // shorter than its size said: the file shrank while being read
        done += static_cast<std::size_t>(got);
    }
    // Drops the zero bytes that were never filled: a file that said 100 bytes and gave 60 yields a
    // text of 60.
    text.resize(done);
    return text;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path)
{
    return ReadFileText(path, path.string());
}

// Gives the name messages use: relative to the root with forward slashes when the file lies under
// it, otherwise the path as it was passed in. With root "assets", "assets/templates/../a.json"
// becomes "a.json". It does not throw over a failed look-up; that also falls back to the path as
// passed.
std::string ShownFile(const std::filesystem::path& root, const std::filesystem::path& file)
{
    // Most files are named as a path under the root: the name follows from the words alone.
    const std::filesystem::path lexical = file.lexically_normal().lexically_relative(root.lexically_normal());
    // An empty result means no relative path exists (one absolute, one not), a leading ".." leaves
    // the root, and "." is the root itself; none of these names a file under it.
    if (!lexical.empty() && *lexical.begin() != ".." && lexical != ".")
        return lexical.generic_string();
    // A path that leaves the root by name may still lead back into it (through a link).
    std::error_code error;
    // The weak form resolves links in the part of the path that exists and keeps the rest by name,
    // so a file that is missing can still be named.
    const std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        return file.string();
    const std::filesystem::path full = std::filesystem::weakly_canonical(file, error);
    if (error)
        return file.string();
    const std::filesystem::path relative = full.lexically_relative(canonicalRoot);
    if (relative.empty() || *relative.begin() == "..")
        return file.string();
    return relative.generic_string();
}

namespace
{
// A path of plain names ("templates/Wall.json"): no "." or ".." step, no empty one, not absolute. Such a
// path under the root is shown as it is, without taking the path apart.
bool IsPlainRelative(std::string_view relative)
{
    // Refusing empty steps here means the loop below has only "." and ".." left to look for.
    if (relative.empty() || relative.front() == '/' || relative.back() == '/' ||
        relative.find("//") != std::string_view::npos)
        return false;
    // Takes one step per pass. For "templates/Wall.json" (19 characters) the first slash is at 9,
    // giving "templates"; the next search finds none, so min puts the end at 19 and the step is
    // "Wall.json"; start becomes 20 and the loop ends. Whole steps are compared, so a name like
    // "a..b" passes.
    for (std::size_t start = 0; start <= relative.size();)
    {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view step = relative.substr(start, slash - start);
        if (step == "." || step == "..")
            return false;
        start = slash + 1;
    }
    return true;
}
} // namespace

AssetJson ReadAssetJson(const std::filesystem::path& root, const std::string& relative)
{
    const std::filesystem::path path = root / relative;
    // The shown name is settled before reading, because the errors of reading and parsing below
    // both carry it.
    AssetJson file{IsPlainRelative(relative) ? relative : ShownFile(root, path), {}};
    const std::optional<std::string> text = ReadFileText(path, file.shown);
    if (!text)
        throw LoadError(file.shown, "", "file not found");
    file.json = ParseJson(*text, file.shown);
    return file;
}

// ---- Parsing ----

namespace
{
// Builds the parsed value from the parser's events and refuses a key given twice in one object (which the
// library would silently collapse into one) and nesting past kMaxJsonNesting, each with its JSON pointer.
// The members and elements of each open container gather in a buffer of its depth, kept for the next
// container at that depth, and become the container when it closes, in one allocation of the right
// size: an object's members are pairs with a const key, which a growing object would copy, not move.
// Where the parser is follows from the open containers (the member whose key came last, or the next
// element), so nothing is tracked for the messages.
class JsonBuilder
{
public:
    // Only references are kept, so the root value and the file name must outlive the builder.
    JsonBuilder(Json& root, const std::string& file) : _root(root), _file(file) {}

    // The parser calls these as it meets each value. Returning true lets it go on; a refusal is
    // made by throwing, so that it carries its own message and pointer.
    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool value) { return Add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string& /*text*/) { return Add(Json(value)); }
    bool string(std::string& value) { return Add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Add(Json(std::move(value))); }

    bool start_object(std::size_t /*elements*/) { return Open(true); }
    bool start_array(std::size_t /*elements*/) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // The name waits in the level until its value is complete, since that value may be a whole
    // container; Add then moves it into the member.
    bool key(std::string& key)
    {
        Level& level = _levels[_depth - 1];
        // The pointer is built from the containers outside this one, with the new key appended,
        // because level.key does not hold that key yet. For {"a": 1, "a": 2} the message points to
        // "/a".
        for (const auto& member : level.members)
            if (member.first == key)
                throw LoadError(_file, Child(Pointer(_depth - 1), key), "duplicate key " + Quoted(key));
        level.key = std::move(key);
        return true;
    }

    // A template, because the library passes a parse error or a number overflow, each as its own
    // exception type; throwing by that type keeps it intact for the catch in ParseJson.
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error; // ParseJson words it
    }

private:
    // The gathering place for one open container. Only one of the two vectors is filled, as
    // isObject says, and both keep their capacity when the level is used again.
    struct Level
    {
        bool isObject = false;
        std::vector<std::pair<std::string, Json>> members; // objects
        std::vector<Json> elements;                        // arrays
        std::string key;                                   // objects: the member being read
    };

    // The new value: the root, the next element of the open array, or the member whose key came last.
    bool Add(Json value)
    {
        // With no container open this is the document itself: either a lone scalar or the
        // outermost container, which Close has just finished.
        if (_depth == 0)
        {
            _root = std::move(value);
            return true;
        }
        // Moving the key out is fine because the parser announces a new key before the next value
        // of this object.
        Level& level = _levels[_depth - 1];
        if (level.isObject)
            level.members.emplace_back(std::move(level.key), std::move(value));
        else
            level.elements.push_back(std::move(value));
        return true;
    }

    bool Open(bool isObject)
    {
        // Refused before it is built: a value nested a few hundred thousand levels deep would exhaust the
        // stack of every recursive reader after the parser.
        if (_depth >= static_cast<std::size_t>(kMaxJsonNesting))
            throw LoadError(_file, Pointer(_depth),
                            "nested too deep (more than " + std::to_string(kMaxJsonNesting) +
                                " levels of arrays and objects)");
        // Levels are added only when a depth is reached for the first time. The reference below is
        // taken afterwards, since growing the vector may move the levels.
        if (_depth == _levels.size())
            _levels.emplace_back();
        Level& level = _levels[_depth++];
        level.isObject = isObject;
        level.members.clear();
        level.elements.clear();
        return true;
    }

    // Lowers the depth first, so that Add puts the finished container into its parent, or into the
    // root when none is left open. The level stays in _levels, so the reference remains valid
    // while its contents are moved out.
    bool Close()
    {
        Level& level = _levels[--_depth];
        Json value;
        if (level.isObject)
        {
            // Members are appended in file order without a search for an equal key; that relies on
            // key() having refused duplicates.
            Json::object_t members;
            members.reserve(level.members.size());
            for (auto& [key, member] : level.members)
                members.emplace_back(std::move(key), std::move(member));
            value = Json(std::move(members));
        }
        else
        {
            Json::array_t elements;
            elements.reserve(level.elements.size());
            for (Json& element : level.elements)
                elements.push_back(std::move(element));
            value = Json(std::move(elements));
        }
        return Add(std::move(value));
    }

    // The pointer of the value being read inside the first `depth` open containers.
    std::string Pointer(std::size_t depth) const
    {
        // Joins one step per open container. Inside {"objects": [{"x": ...}]} the levels give
        // "objects", 0 and "x", hence "/objects/0/x". An array's size is the index of the element
        // being read, because an element is appended only once it is complete.
        std::string pointer;
        for (std::size_t i = 0; i < depth; ++i)
        {
            const Level& level = _levels[i];
            pointer = level.isObject ? Child(pointer, level.key) : Child(pointer, level.elements.size());
        }
        return pointer;
    }

    Json& _root;
    const std::string& _file;
    // Never shrinks during a parse; _depth alone tells which levels are in use, and those beyond
    // it hold leftovers that Open clears.
    std::vector<Level> _levels; // one per depth reached; the first _depth are open, outermost first
    std::size_t _depth = 0;
};
} // namespace

// Parses a whole document; text left over after the value is an error as well. The name in shown
// is used for messages only.
Json ParseJson(const std::string& text, const std::string& shown)
{
    try
    {
        Json parsed;
        JsonBuilder builder(parsed, shown);
        // The returned flag is not needed: the builder's handlers return true or throw, so coming
        // back from here means success.
        Json::sax_parse(text, &builder);
        return parsed;
    }
    catch (const Json::exception& error)
    {
        // A parse error, or a number out of the double range (out_of_range.406, "number overflow").
        // what() is "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ...".
        const std::string what = error.what();
        std::size_t at = what.find("at line");
        if (at == std::string::npos)
            at = what.find("] ") == std::string::npos ? 0 : what.find("] ") + 2; // "number overflow ..."
        // The library quotes the last bytes it read, which may be anything: escaped, and cut when long.
        throw LoadError(shown, "", "malformed JSON " + EscapeForMessage(what.substr(at), 200));
    }
}

// ---- Messages ----

std::string Child(const std::string& pointer, std::string_view key)
{
    // Appends a key as a JSON pointer step. A "~" or "/" inside the key is escaped so that it
    // cannot be taken for a separator: "a/b~" under "/x" gives "/x/a~1b~0".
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
    // Digits need no escaping, so an index is appended as it is.
    return pointer + "/" + std::to_string(index);
}

std::string Quoted(std::string_view text)
{
    return QuoteForMessage(text);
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
    // Invalid UTF-8 is replaced in the output; with the library's default handler dump would throw
    // here, and the message being written would be lost.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr std::size_t kLongest = 40;
    if (text.size() > kLongest)
    {
        // Leaves room for the dots: a longer text keeps at most 37 bytes and ends up with at most
        // 40.
        std::size_t cut = kLongest - 3;
        // Bytes of the form 10xxxxxx continue a character. Stepping back to its first byte, which
        // substr then leaves out, drops the character whole instead of splitting it.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// ---- Field values ----

bool ReadBool(const Reader& reader, const Json& json, const std::string& pointer)
{
    // The readers count on Expected not returning: the code after each such check takes the
    // value's kind as settled.
    if (!json.is_boolean())
        reader.Expected(pointer, "true or false", json);
    return json.get<bool>();
}

namespace
{
// Kept as 64-bit values so that the comparisons below are made in 64 bits, before anything is
// narrowed to int.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// An integer (json.is_number_integer()) that an int holds.
bool IntInRange(const Json& json)
{
    // The two storage forms are tested apart, because an unsigned value past the signed 64-bit
    // range would wrap: 18446744073709551615 read as signed is -1 and would seem to fit.
    return json.is_number_unsigned()
               ? json.get<std::uint64_t>() <= std::uint64_t(kIntMax)
               : json.get<std::int64_t>() >= kIntMin && json.get<std::int64_t>() <= kIntMax;
}
} // namespace

int ReadInt(const Reader& reader, const Json& json, const std::string& pointer)
{
    // Goes by how the number is written: 3.0 is stored as a float and refused, although its value
    // is whole. Range has its own check below, so the message can tell the two mistakes apart.
    if (!json.is_number_integer())
        reader.Expected(pointer, "an integer", json);
    if (!IntInRange(json))
        reader.Expected(
            pointer, "an integer from " + std::to_string(kIntMin) + " to " + std::to_string(kIntMax), json);
    return static_cast<int>(json.get<std::int64_t>());
}

double ReadDouble(const Reader& reader, const Json& json, const std::string& pointer)
{
    // Integers are accepted too, so an author may write 2 for 2.0.
    if (!json.is_number())
        reader.Expected(pointer, "a number", json);
    return json.get<double>();
}

float ReadFloat(const Reader& reader, const Json& json, const std::string& pointer)
{
    // The ordinary value leaves here. Whatever TryFloat refuses is examined again below to find
    // the right message.
    if (float value = 0.0f; TryFloat(json, value))
        return value;
    const double value = ReadDouble(reader, json, pointer);
    // Compared as double, before the cast: 1e39 is a valid double but lies beyond the largest
    // float, about 3.4e38.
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

namespace
{
// Takes either four numbers or a hex string. Each mistake gets the same wording, which lists the
// accepted forms.
glm::vec4 ReadColour(const Reader& reader, const Json& json, const std::string& pointer)
{
    constexpr const char* kWhat = "a colour [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (json.is_array())
        return ReadFloats<4>(reader, json, pointer, kWhat);
    if (!json.is_string())
        reader.Expected(pointer, kWhat, json);
    const std::string text = json.get<std::string>();
    // Seven characters are "#" and three pairs of digits, nine add the alpha pair. The length is
    // checked first, so the loop below cannot run past the end of the text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        reader.Expected(pointer, kWhat, json);
    // Accepts both letter cases; any other character is reported as a mistake in the whole colour.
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
    // Starting from ones makes a colour without an alpha pair opaque.
    glm::vec4 colour(1.0f);
    // Each channel takes two digits behind the "#". "#FF8000" gives 255, 128 and 0, so about (1,
    // 0.502, 0) with alpha left at 1. The loop stops at channel 3 for seven characters (7 < 7
    // fails) and at channel 4 for nine.
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel)
        colour[static_cast<int>(channel)] =
            float(digit(text[1 + channel * 2]) * 16 + digit(text[2 + channel * 2])) / 255.0f;
    return colour;
}
} // namespace

// Walks the keys of the JSON, not the fields of the type: a field the file leaves out keeps the
// value it had, which is what lets defaults and earlier values stand. A key that matches no field
// is an error, so a misspelt name does not go unnoticed.
void ReadStructFields(Reader& reader, const StructInfo& info, void* self, const Json& json,
                      const std::string& pointer, ReservedKeys reserved)
{
    if (!json.is_object())
        reader.Expected(pointer, "an object", json);
    for (const auto& [key, value] : json.items())
    {
        // Reserved keys belong to the caller and are passed over here without a check of their
        // values.
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end())
            continue;
        const FieldInfo* field = info.FindField(key);
        if (!field)
            reader.Fail(Child(pointer, key),
                        "unknown field " + Quoted(key) + (info.name.empty() ? "" : " of " + info.name));
        // The address of this field within self, untyped; the field's FieldType tells what lies
        // there.
        void* target = field->access(self);
        // The plain attempt saves building a pointer string for each ordinary value. When it
        // declines, ReadField goes over the same value again, either to read it or to report it
        // with its pointer.
        if (!TryReadPlain(*field->type, target, value))
            ReadField(reader, *field->type, target, value, Child(pointer, key));
    }
}

namespace
{
void ReadCurve(Reader& reader, Curve& curve, const Json& json, const std::string& pointer)
{
    if (!json.is_object())
        reader.Expected(pointer, "a curve {\"keys\": [...]}", json);
    // The authored curve replaces the old one, it is not merged into it; an empty object therefore
    // leaves a curve without keys.
    curve.Keys.clear();
    for (const auto& [key, value] : json.items())
    {
        const std::string at = Child(pointer, key);
        if (key != "keys")
            reader.Fail(at, "unknown key " + Quoted(key) + " of a curve (expected \"keys\")");
        if (!value.is_array())
            reader.Expected(at, "an array of keys", value);
        // Resizing the emptied vector makes fresh keys, so a tangent the file leaves out is 0.
        curve.Keys.resize(value.size());
        const FieldType& keyType = FieldTypeOf<CurveKey>();
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            const std::string keyAt = Child(at, i);
            ReadField(reader, keyType, &curve.Keys[i], value[i], keyAt);
            // The struct reader accepts missing fields, so these two are demanded here; without
            // this, {"value": 1} would quietly become a key at time 0.
            for (const char* required : {"time", "value"})
                if (!value[i].contains(required))
                    reader.Fail(keyAt, "missing " + Quoted(required));
            // Curve::Evaluate finds its segment by binary search and needs this order. Equal times
            // are allowed and make a jump: with keys at 0, 1, 1 and 2, time 1 yields the value of
            // the second key at 1.
            if (i > 0 && curve.Keys[i].Time < curve.Keys[i - 1].Time)
                reader.Fail(Child(keyAt, "time"), "keys must be in time order");
        }
    }
}
} // namespace

namespace
{
void ReadEventHook(Reader& reader, EventHook& hook, const Json& json, const std::string& pointer)
{
    if (!json.is_array())
        reader.Expected(pointer, "an array of {\"target\", \"component\", \"method\"}", json);
    // An empty list refers to nothing and is accepted anywhere; entries need the object tree that
    // reader.root stands for.
    if (!json.empty() && !reader.root)
        reader.Fail(pointer, "event hooks are only allowed in scenes and templates");
    hook.Entries.clear();
    // Sized once, before the loop: each pending hook keeps the address of its entry, and growing
    // the vector later would move the entries away from it.
    hook.Entries.resize(json.size());
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (std::size_t i = 0; i < json.size(); ++i)
    {
        const Json& item = json[i];
        const std::string at = Child(pointer, i);
        if (!item.is_object())
            reader.Expected(at, "an object {\"target\", \"component\", \"method\"}", item);
        // Unknown keys are looked for before missing ones, so a misspelt "methd" is reported as
        // itself and not as a missing "method".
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
        // The component type comes first because the method is looked up on it, and the method in
        // turn decides what the argument may be.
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
        // The method's parameter decides the kind of the argument. One left out becomes false, 0,
        // 0.0 or an empty string; one of the wrong kind is refused, not converted, except that a
        // float also takes an integer.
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
                // The check above names the call in its message; ReadInt still adds the range
                // check.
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
        // The target path is stored but not looked up here. The record keeps the entry, the
        // component type and the place in the file for that later step, so the hook must stay at
        // its address until then.
        reader.hooks.push_back(PendingHook{&entry, type, at});
    }
}
} // namespace

// Reads one value of any kind into the memory at value, or reports the mistake with its pointer.
// The casts are unchecked: value must point to an object of exactly the kind type describes.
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
            // Lists the member names for the message, as in "a Mode (one of Off, On)". Enums are
            // authored by name; a number is refused.
            for (const auto& [member, number] : info.members)
                names += (names.empty() ? "" : ", ") + member;
            const std::string what = "a " + info.typeName + " (one of " + names + ")";
            if (!json.is_string())
                reader.Expected(pointer, what, json);
            const std::optional<int> parsed = info.Parse(json.get<std::string>());
            if (!parsed)
                reader.Expected(pointer, what, json);
            // The enum's own type is not known here, so its description does the storing.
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
            // Emptied before anything else: null then means no object, and a path leaves no old
            // target behind while it waits to be resolved.
            handle = {};
            if (json.is_null())
                break;
            if (!json.is_string())
                reader.Expected(pointer, "a path in this file or null", json);
            if (!reader.root)
                reader.Fail(pointer, "object references are only allowed in scenes and templates");
            // Only noted, because the path may name an object that is read later. The address in
            // value is kept, so the field must not move before the reference is resolved.
            reader.refs.push_back(PendingRef{&type, value, json.get<std::string>(), pointer});
            break;
        }
        case FieldKind::TemplateRef:
        {
            auto& ref = *static_cast<TemplateRef*>(value);
            // The name is set again only after the checks below, so a failed read leaves no
            // reference to a missing template.
            ref.Name.clear();
            if (json.is_null())
                break;
            // An empty name is refused rather than read as none; null is the way to say that.
            if (!json.is_string() || json.get<std::string>().empty())
                reader.Expected(pointer, "a template name or null", json);
            const std::string name = json.get<std::string>();
            const std::string file = "templates/" + name + ".json";
            // "Wall" stands for "templates/Wall.json" under the root. Only the file's existence is
            // checked; it is not opened or parsed at this point.
            if (!IsFile(reader.Root() / file))
                reader.Fail(pointer, "no template " + Quoted(name) + " (" +
                                         EscapeForMessage(file, kLongestQuote + 15) + " not found)");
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
            // As with struct fields, the plain attempt goes first, so a long list of numbers
            // builds no pointer per element.
            for (std::size_t i = 0; i < json.size(); ++i)
                if (void* at = type.arrayAt(value, i); !TryReadPlain(element, at, json[i]))
                    ReadField(reader, element, at, json[i], Child(pointer, i));
            break;
        }
    }
}
// The quick way for values that need no Reader. False means only that ReadField must take over,
// not that the value is wrong. Whatever is accepted here must be accepted by ReadField with the
// same result, so change the two together.
bool TryReadPlain(const FieldType& type, void* value, const Json& json)
{
    switch (type.kind)
    {
        case FieldKind::Bool:
            if (!json.is_boolean())
                return false;
            *static_cast<bool*>(value) = json.get<bool>();
            return true;
        case FieldKind::Int:
            // The same two conditions ReadInt reports on, here without a message.
            if (!json.is_number_integer() || !IntInRange(json))
                return false;
            *static_cast<int*>(value) = static_cast<int>(json.get<std::int64_t>());
            return true;
        case FieldKind::Float:
            return TryFloat(json, *static_cast<float*>(value));
        case FieldKind::Double:
            if (!json.is_number())
                return false;
            *static_cast<double*>(value) = json.get<double>();
            return true;
        case FieldKind::String:
            if (!json.is_string())
                return false;
            *static_cast<std::string*>(value) = json.get_ref<const std::string&>();
            return true;
        case FieldKind::Enum:
        {
            if (!json.is_string())
                return false;
            // Looks at the parsed string in place; ReadField's enum case copies it first.
            const std::optional<int> parsed = type.enumInfo->Parse(json.get_ref<const std::string&>());
            if (!parsed)
                return false;
            type.enumSet(value, *parsed);
            return true;
        }
        case FieldKind::Vec2:
            return TryFloats<2>(json, *static_cast<glm::vec2*>(value));
        case FieldKind::Vec3:
            return TryFloats<3>(json, *static_cast<glm::vec3*>(value));
        case FieldKind::Vec4:
            return TryFloats<4>(json, *static_cast<glm::vec4*>(value)); // "#RRGGBB" goes the long way
        case FieldKind::Quat:
        {
            // Read into a local first, so the rotation is written only once all three angles are
            // there.
            glm::vec3 degrees;
            if (!TryFloats<3>(json, degrees))
                return false;
            *static_cast<glm::quat*>(value) = EulerDegreesToQuat(degrees);
            return true;
        }
        // References, hooks, curves, structs and arrays end here: they have to queue pending work
        // or report places inside themselves, and both need the Reader.
        default:
            return false;
    }
}
} // namespace tether::assets
