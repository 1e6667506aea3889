#pragma once
// The player's progress: current level, coins, switches and the moment the game was last left. GameManager
// reads it once, when it is created, and holds it as Progress for the whole run. Its JSON text (fields in
// declaration order, appQuitDateTime left out) is what the save file stores, see PlayerProgressHelper.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tether
{
// A local date and time, counted from 1970-01-01 00:00 like the standard library's local_time.
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

class PlayerProgress
{
public:
    // 0001-01-01 00:00, the origin of appQuitTime.
    static constexpr DateTime kYearOne = DateTime(std::chrono::local_days(std::chrono::year(1) / 1 / 1));

    std::int32_t Level = 0;                // 0-based current level; + 1 on each win
    std::int32_t globalLevelDoneCount = 0; // level starts through the start routine
    bool tutorialDone = false;             // stored only
    std::int32_t startingUnits = 1;        // stored only
    std::int32_t coins = 0;                // the coin balance
    bool musicOn = true;                   // stored only
    bool sfxOn = true;                     // stored only
    bool hapticOn = true;                  // stored only
    double appQuitTime = 0.0; // minutes since 0001-01-01 00:00, local time, of the last pause or quit
    DateTime appQuitDateTime = kYearOne; // appQuitTime as a date; not stored, rebuilt by FillData
    std::int32_t finishedTutorials = 0;  // stored only
    bool antiResurection = false;        // stored only

    int GUILevel() const { return Level + 1; } // the number shown to the player and sent to analytics
    int NextGUILevel() const { return Level + 2; }

    // Sets appQuitDateTime from appQuitTime.
    void FillData();

    // The compact JSON object of the stored fields, e.g. {"Level":0,...,"appQuitTime":0.0,...}.
    std::string ToJson() const;
    // A record from a JSON object. Keys that name no field are ignored; a missing key keeps the construction
    // default. nullopt when the text is not a JSON object or a field has the wrong type or range.
    static std::optional<PlayerProgress> FromJson(std::string_view text);

    // Minutes, with fraction, from 0001-01-01 00:00 to a local date and time.
    static double MinutesSinceYearOne(DateTime moment);
    // The local date and time now (a platform clock: for the save file, never for the simulation).
    static DateTime LocalNow();

    bool operator==(const PlayerProgress&) const = default;
};
} // namespace tether
