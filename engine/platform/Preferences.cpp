/*
 * Keeps settings in a map that mirrors one JSON file and is loaded lazily: the first getter,
 * setter or key operation reads the file through EnsureLoaded, while DeleteAll skips the read and
 * starts from an empty map. Getters then answer from memory. A setter changes the map and rewrites
 * the whole file through Storage, which queues the write, so the setter returns before the bytes
 * are on disk and tells its caller nothing of a failure. A file that fails validation is rejected
 * as a whole, and none of its values are used.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/JsonNesting.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace tether
{
namespace
{
constexpr const char* kFileName = "prefs.json";
constexpr const char* kDamagedFileName = "prefs.json.corrupt";

// A float stored as the double its shortest text reads as, so 1.05f is written "1.05", not
// "1.0499999523162842"; the text still reads back to the same float.
double ToStoredDouble(float value)
{
    // JSON has no NaN or infinity: dump would write null, which EnsureLoaded rejects along with
    // the rest of the file.
    if (!std::isfinite(value))
        return 0.0;
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    double stored = value;
    std::from_chars(text, end, stored);
    (void)error;
    return stored;
}
} // namespace

Preferences::Preferences(World& world) : _world(world) {}

void Preferences::EnsureLoaded()
{
    if (_loaded)
        return;
    // Set ahead of the early returns, so a missing or damaged file is dealt with once and the
    // store then starts empty.
    _loaded = true;
    Storage& storage = _world.GetSystem<Storage>();
    storage.RemoveStaleTemporary(kFileName);
    const Storage::FileRead read = storage.ReadFile(kFileName);
    if (read.status == Storage::FileRead::Status::Missing)
        return;

    nlohmann::json document;
    // With exceptions off, malformed text gives a discarded value; unreadable or too deeply nested
    // text leaves document null. Neither is an object, so each ends in the damaged branch.
    if (read.status == Storage::FileRead::Status::Read && !FindJsonNestingBeyond(read.text))
        document = nlohmann::json::parse(read.text, nullptr, false);
    bool valid = document.is_object();
    // Filled aside from _values, so one bad entry cannot leave a half-loaded store.
    std::map<std::string, Value> values;
    if (valid)
        for (auto& [key, value] : document.items())
        {
            // The range test comes before get<int>, which would narrow silently: 3000000000
            // matches no branch and makes the file invalid, as do booleans, null and nested
            // values.
            if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max())
                values[key] = value.get<int>();
            else if (value.is_number_float())
                values[key] = value.get<float>();
            else if (value.is_string())
                values[key] = value.get<std::string>();
            else
                valid = false;
        }
    if (!valid)
    {
        // Player data is never dropped silently: the damaged bytes stay beside the fresh store.
        storage.Move(kFileName, kDamagedFileName);
        _world.GetLog().Warning("Preferences {} could not be read; kept aside as {}",
                                storage.Resolve(kFileName).string(),
                                storage.Resolve(kDamagedFileName).string());
        return;
    }
    _values = std::move(values);
}

void Preferences::Save()
{
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _values)
    {
        // The kind must survive the round trip: 2.0f is written as 2.0, not 2, and so loads as a
        // float again.
        if (const int* i = std::get_if<int>(&value))
            document[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            document[key] = ToStoredDouble(*f);
        else
            document[key] = std::get<std::string>(value);
    }
    _world.GetSystem<Storage>().WriteTextAtomic(kFileName, document.dump(), "settings are not being saved");
}

void Preferences::SetInt(const std::string& key, int value)
{
    // Without loading first, Save would write a file holding just this key and lose the others.
    EnsureLoaded();
    _values[key] = value;
    Save();
}

void Preferences::SetFloat(const std::string& key, float value)
{
    EnsureLoaded();
    _values[key] = value;
    Save();
}

void Preferences::SetString(const std::string& key, const std::string& value)
{
    EnsureLoaded();
    _values[key] = value;
    Save();
}

// A key holding another kind of value reads as absent (the fallback).
int Preferences::GetInt(const std::string& key, int fallback)
{
    EnsureLoaded();
    auto it = _values.find(key);
    const int* value = it == _values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

// Kinds are not converted: a key set to 1 with SetInt gives the fallback here, not 1.0.
float Preferences::GetFloat(const std::string& key, float fallback)
{
    EnsureLoaded();
    auto it = _values.find(key);
    const float* value = it == _values.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback)
{
    EnsureLoaded();
    auto it = _values.find(key);
    const std::string* value = it == _values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

bool Preferences::HasKey(const std::string& key)
{
    EnsureLoaded();
    return _values.contains(key);
}

void Preferences::DeleteKey(const std::string& key)
{
    EnsureLoaded();
    // Removing an unknown key changes nothing, so no write is queued.
    if (_values.erase(key) > 0)
        Save();
}

bool Preferences::DeleteAll()
{
    _loaded = true; // whatever the file held is gone, damaged or not
    _values.clear();
    // DeleteIfPresent waits for queued saves first, so none of them can bring the file back
    // afterwards.
    return _world.GetSystem<Storage>().DeleteIfPresent(kFileName);
}
} // namespace tether
