/*
 * Appends a JSON object on its own line through Storage for each level start or finish. The
 * records are joined as text, so Quoted and ScoreText must each return a complete JSON value.
 */
#include "engine/platform/Analytics.h"

#include "engine/core/World.h"
#include "engine/platform/Storage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace tether
{
namespace
{
constexpr const char* kFileName = "analytics.jsonl";
constexpr const char* kConsequence = "analytics are not being recorded";

// The shortest text that reads back to the same float, with a decimal point kept: 1 -> "1.0", 0.35 -> "0.35".
// JSON has no infinities or NaN; they are reported as null.
std::string ScoreText(float score)
{
    if (!std::isfinite(score))
        return "null";
    // The shortest form of a float fits well within 32 characters. to_chars writes no terminator,
    // so the string is built from the end pointer.
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, score).ptr;
    std::string result(text, end);
    // An exponent already marks a float: 1e+20 stays as it is, since 1e+20.0 would not be valid
    // JSON.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string Quoted(const std::string& text)
{
    // dump adds the quotes and escapes line breaks, so a level name cannot split a record; it
    // throws on invalid UTF-8.
    return nlohmann::json(text).dump();
}
} // namespace

Analytics::Analytics(World& world) : _world(world) {}

void Analytics::LevelStarted(const std::string& level)
{
    _world.GetSystem<Storage>().AppendText(
        kFileName, "{\"event\":\"level_started\",\"level\":" + Quoted(level) + "}\n", kConsequence);
}

void Analytics::LevelFinished(bool won, float score, const std::string& level)
{
    _world.GetSystem<Storage>().AppendText(kFileName,
                                           std::string("{\"event\":\"level_finished\",\"won\":") +
                                               (won ? "true" : "false") + ",\"score\":" + ScoreText(score) +
                                               ",\"level\":" + Quoted(level) + "}\n",
                                           kConsequence);
}
} // namespace tether
