/*
 * Turns replay text into a list of entries sorted by frame, then answers what the pointer, time
 * step and viewport were on a given frame. Load hands the file's bytes to Parse, which checks line
 * by line and gives up on the whole text at the first bad one, so a ReplayInput holds only entries
 * that passed. Both lookups rest on the strictly rising frame numbers Parse enforces: ConditionsOf
 * searches afresh each time, while Next moves a remembered position forward and so changes the
 * object.
 */
#include "engine/input/ReplayInput.h"

#include "engine/core/MessageText.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tether
{
namespace
{
// The fields are views into `line`, so they are valid only while the text behind it lives. Runs of
// blanks count as one separator: "  1\t0 " gives "1" and "0".
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave start at the end of the line; without this test they would add an
        // empty field, and Parse calls front() on the first field unchecked.
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Succeeds only when the whole field is the number: "12a" stops short of `end`, and a value too
// large for T comes back as an error. from_chars ignores the locale, so the decimal point is a dot
// on every machine.
template <class T> bool ParseNumber(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

bool ParseFlag(std::string_view text, bool& value)
{
    if (text == "0" || text == "1")
    {
        value = text == "1";
        return true;
    }
    return false;
}
} // namespace

std::unique_ptr<ReplayInput> ReplayInput::Load(const std::filesystem::path& file, std::string& error)
{
    // Binary mode passes line ends through untouched; Parse strips the '\r' of CRLF files itself.
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = fmt::format("{}: cannot open the input file", file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

std::unique_ptr<ReplayInput> ReplayInput::Parse(std::string_view text, const std::string& name,
                                                std::string& error)
{
    const std::string header = fmt::format("{} {}", kReplayMagic, kReplayFormatVersion);
    std::vector<Entry> entries;
    int version = 0;
    int lineNumber = 0;
    std::size_t start = 0;
    // The second condition runs the loop once for an empty text, so that it fails on the missing
    // header instead of loading as a replay with no entries.
    while (start < text.size() || lineNumber == 0)
    {
        // A last line without a line break ends at the text's size; start then becomes size + 1,
        // which ends the loop.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Returns nullptr so that each check below can report and leave in one statement;
        // lineNumber is captured by reference and is the current line's.
        auto fail = [&](const std::string& problem)
        {
            error = fmt::format("{}:{}: {}", name, lineNumber, problem);
            return nullptr;
        };

        std::vector<std::string_view> fields = SplitFields(line);
        if (lineNumber == 1)
        {
            if (fields.size() != 2 || fields[0] != kReplayMagic || !ParseNumber(fields[1], version))
                return fail(fmt::format("expected the header \"{}\", got {}", header, QuoteForMessage(line)));
            if (version < 1 || version > kReplayFormatVersion)
                return fail(fmt::format("format version {} is not supported (this build reads 1 to {})",
                                        version, kReplayFormatVersion));
            continue;
        }
        // Skipped lines still count in lineNumber, so messages match what an editor shows. The '#'
        // may be indented, as the fields carry no leading blanks.
        if (fields.empty() || fields[0].front() == '#')
            continue;
        if (version == 1 && fields.size() != 5)
            return fail(fmt::format("expected 5 fields \"<frame> <down 0|1> <x> <y> <back 0|1>\", got {}",
                                    QuoteForMessage(line)));
        if (version >= 2 && fields.size() != 6 && fields.size() != 8)
            return fail(fmt::format(
                "expected 6 or 8 fields \"<frame> <down 0|1> <x> <y> <back 0|1> <dt> [<width> <height>]\", "
                "got {}",
                QuoteForMessage(line)));

        Entry entry;
        if (!ParseNumber(fields[0], entry.Frame) || entry.Frame < 1)
            return fail(
                fmt::format("frame: expected a whole number from 1, got {}", QuoteForMessage(fields[0])));
        // Equal frames are refused too. The binary searches and the forward walk in Next need this
        // order.
        if (!entries.empty() && entry.Frame <= entries.back().Frame)
            return fail(fmt::format("frame {} does not follow frame {} (frames must increase)", entry.Frame,
                                    entries.back().Frame));
        if (!ParseFlag(fields[1], entry.State.Down))
            return fail(fmt::format("down: expected 0 or 1, got {}", QuoteForMessage(fields[1])));
        const char* axis[2] = {"x", "y"};
        // from_chars also reads "inf" and "nan" as floats, hence the extra test for a finite
        // value.
        for (int i = 0; i < 2; ++i)
            if (!ParseNumber(fields[2 + i], entry.State.Position[i]) ||
                !std::isfinite(entry.State.Position[i]))
                return fail(
                    fmt::format("{}: expected a number, got {}", axis[i], QuoteForMessage(fields[2 + i])));
        if (!ParseFlag(fields[4], entry.State.BackPressed))
            return fail(fmt::format("back: expected 0 or 1, got {}", QuoteForMessage(fields[4])));
        if (version >= 2)
        {
            if (!ParseNumber(fields[5], entry.FrameSeconds) || !std::isfinite(entry.FrameSeconds) ||
                entry.FrameSeconds <= 0.0f)
                return fail(fmt::format("dt: expected a number of seconds above 0, got {}",
                                        QuoteForMessage(fields[5])));
            if (fields.size() == 8)
            {
                glm::ivec2 size{0};
                if (!ParseNumber(fields[6], size.x) || !ParseNumber(fields[7], size.y) || size.x < 1 ||
                    size.y < 1)
                    return fail(
                        fmt::format("viewport: expected a width and a height in whole pixels from 1, "
                                    "got {}",
                                    QuoteForMessage(std::string(fields[6]) + " " + std::string(fields[7]))));
                // Each entry carries the size in force, so ConditionsOf need not look back: with
                // 540x960 on frame 1 and none on frame 2, frame 2 stores 540x960 as well.
                entry.Viewport = size;
            }
            else if (!entries.empty())
                entry.Viewport = entries.back().Viewport;
        }
        entries.push_back(entry);
    }
    return std::unique_ptr<ReplayInput>(new ReplayInput(std::move(entries), version));
}

// With entries for frames 1, 2 and 5, frame 3 finds entry 5 as the first later one and takes entry
// 2's viewport, but keeps the default time step, because a time step belongs to its own frame
// alone.
ReplayFrameConditions ReplayInput::ConditionsOf(std::int64_t frame) const
{
    ReplayFrameConditions conditions;
    if (_version < 2)
        return conditions;
    auto after = std::upper_bound(_entries.begin(), _entries.end(), frame,
                                  [](std::int64_t f, const Entry& entry) { return f < entry.Frame; });
    if (after == _entries.begin())
        return conditions;
    const Entry& last = *(after - 1);
    if (last.Frame == frame)
        conditions.FrameSeconds = last.FrameSeconds;
    conditions.Viewport = last.Viewport;
    return conditions;
}

// Frames asked in rising order pass each entry once, so a whole run costs one walk over the list.
// Going back in time also works, at the price of a search.
PointerFrame ReplayInput::Next(std::int64_t frame)
{
    // The last entry at or before this frame: on from where the last frame's was, as frames come in order.
    const auto later = [](std::int64_t f, const Entry& entry) { return f < entry.Frame; };
    auto after = _entries.begin() + static_cast<std::ptrdiff_t>(std::min(_after, _entries.size()));
    // Searching only up to the old position is enough: the entry just before it is already too
    // late, so the answer lies at or before that entry.
    if (after != _entries.begin() && (after - 1)->Frame > frame)
        after = std::upper_bound(_entries.begin(), after, frame, later); // a frame asked again, or earlier
    while (after != _entries.end() && after->Frame <= frame)
        ++after;
    _after = static_cast<std::size_t>(after - _entries.begin());
    if (after == _entries.begin())
        return PointerFrame{};
    const Entry& last = *(after - 1);
    if (last.Frame == frame)
        return last.State;
    PointerFrame carried;
    carried.Position = last.State.Position;
    // If the last entry is frame 5 with the pointer down, frame 5 itself returns it as down above,
    // and frame 6 finds no later entry and reports it up.
    carried.Down = after != _entries.end() && last.State.Down; // the file's end lifts the finger
    return carried;
}
} // namespace tether
