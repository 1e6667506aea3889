#include "game/core/PlayerProgress.h"

#include "engine/core/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>
#include <limits>

namespace tether
{
namespace
{
using Json = nlohmann::ordered_json;
// Read with a sorted map: a damaged file of a hundred thousand keys must not take seconds to look up.
using ReadJson = nlohmann::json;

// 9999-12-31 24:00 in minutes since 0001-01-01: the latest moment a stored appQuitTime may name.
constexpr double kLatestQuitMinutes = 3652059.0 * 24.0 * 60.0;

// Reads one field if its key is present. False when it is present with the wrong type or range.
bool ReadInt(const ReadJson& object, const char* key, std::int32_t& field)
{
    auto found = object.find(key);
    if (found == object.end())
        return true;
    if (!found->is_number_integer())
        return false;
    if (found->is_number_unsigned())
    {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        field = static_cast<std::int32_t>(value);
        return true;
    }
    const auto value = found->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    field = static_cast<std::int32_t>(value);
    return true;
}

bool ReadBool(const ReadJson& object, const char* key, bool& field)
{
    auto found = object.find(key);
    if (found == object.end())
        return true;
    if (!found->is_boolean())
        return false;
    field = found->get<bool>();
    return true;
}

// A moment in [0001-01-01, 9999-12-31]; anything else (an infinity, a flipped exponent bit) is damage.
bool ReadQuitMinutes(const ReadJson& object, const char* key, double& field)
{
    auto found = object.find(key);
    if (found == object.end())
        return true;
    if (!found->is_number())
        return false;
    const double value = found->get<double>();
    if (!(value >= 0.0 && value <= kLatestQuitMinutes))
        return false;
    field = value;
    return true;
}
} // namespace

void PlayerProgress::FillData()
{
    // Read records are range-checked; a record set in code is guarded here, as the conversion to
    // microseconds would overflow.
    if (!(appQuitTime >= 0.0 && appQuitTime <= kLatestQuitMinutes))
    {
        appQuitDateTime = kYearOne;
        return;
    }
    const std::chrono::duration<double, std::ratio<60>> minutes(appQuitTime);
    appQuitDateTime = kYearOne + std::chrono::round<std::chrono::microseconds>(minutes);
}

std::string PlayerProgress::ToJson() const
{
    Json json;
    json["Level"] = Level;
    json["globalLevelDoneCount"] = globalLevelDoneCount;
    json["tutorialDone"] = tutorialDone;
    json["startingUnits"] = startingUnits;
    json["coins"] = coins;
    json["musicOn"] = musicOn;
    json["sfxOn"] = sfxOn;
    json["hapticOn"] = hapticOn;
    json["appQuitTime"] = appQuitTime; // shortest digits that read back to the same double; 0 as 0.0
    json["finishedTutorials"] = finishedTutorials;
    json["antiResurection"] = antiResurection;
    return json.dump();
}

std::optional<PlayerProgress> PlayerProgress::FromJson(std::string_view text)
{
    if (FindJsonNestingBeyond(text))
        return std::nullopt; // never built: deep nesting would exhaust the stack
    const ReadJson json = ReadJson::parse(text, nullptr, /*allow_exceptions*/ false);
    if (!json.is_object())
        return std::nullopt; // also a parse error, which gives a discarded value
    PlayerProgress record;
    const bool ok = ReadInt(json, "Level", record.Level) &&
                    ReadInt(json, "globalLevelDoneCount", record.globalLevelDoneCount) &&
                    ReadBool(json, "tutorialDone", record.tutorialDone) &&
                    ReadInt(json, "startingUnits", record.startingUnits) &&
                    ReadInt(json, "coins", record.coins) && ReadBool(json, "musicOn", record.musicOn) &&
                    ReadBool(json, "sfxOn", record.sfxOn) && ReadBool(json, "hapticOn", record.hapticOn) &&
                    ReadQuitMinutes(json, "appQuitTime", record.appQuitTime) &&
                    ReadInt(json, "finishedTutorials", record.finishedTutorials) &&
                    ReadBool(json, "antiResurection", record.antiResurection);
    if (!ok)
        return std::nullopt;
    return record;
}

double PlayerProgress::MinutesSinceYearOne(DateTime moment)
{
    return std::chrono::duration<double, std::ratio<60>>(moment - kYearOne).count();
}

DateTime PlayerProgress::LocalNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto offset =
        std::chrono::seconds(local.tm_gmtoff); // local time minus UTC, daylight saving included
    const auto utc = std::chrono::floor<std::chrono::microseconds>(now.time_since_epoch());
    return DateTime(utc + offset);
}
} // namespace tether
