#pragma once
// A small key-value store kept as JSON ("prefs.json") in the data directory. Values are text, ints or
// floats; every change is written through atomically.

#include "engine/core/WorldSystem.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tether
{
class World;

class Preferences final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Preferences;
    explicit Preferences(World& world);

    using Value = std::variant<int, float, std::string>;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    int GetInt(const std::string& key, int fallback = 0);
    float GetFloat(const std::string& key, float fallback = 0.0f);
    std::string GetString(const std::string& key, const std::string& fallback = "");
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    // False (logged) when prefs.json could not be removed; the values in memory are cleared either way.
    bool DeleteAll();

private:
    void EnsureLoaded();
    void Save();
    World& _world;
    bool _loaded = false;
    std::map<std::string, Value> _values;
};
} // namespace tether
