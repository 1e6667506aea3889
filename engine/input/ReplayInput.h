#pragma once
// Pointer input read back from a replay file (--input FILE), as written by InputRecorder (--record FILE).
//
// The format is text, one line per frame:
//
//     tether-input 1
//     # frame down x y back
//     1 0 0 0 0
//     2 1 270.5 480 0
//     3 1 271.25 478.125 0
//     4 0 271.25 478.125 1
//
// The first line is the header, "tether-input" and the format version. Every other line is either blank,
// a comment starting with '#', or five fields separated by spaces:
//     <frame>  the World frame it applies to (1 is the first frame), strictly increasing
//     <down>   1 while the pointer is held at the end of that frame, else 0
//     <x> <y>  the pointer's screen position in pixels, bottom-left origin; written as the shortest
//              decimal text that reads back to the same float, so a replay is exact
//     <back>   1 when the back key went down in that frame, else 0
// A frame with no line of its own keeps the last line's pointer (held or not, and where) with no back
// press, so hand-written files may list only the changes. After the last line the pointer is up, at the
// last position. Before the first line it is up at (0, 0).

#include "engine/input/Input.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tether
{
inline constexpr std::string_view kReplayMagic = "tether-input";
inline constexpr int kReplayFormatVersion = 1;

class ReplayInput final : public InputSource
{
public:
    struct Entry
    {
        std::int64_t Frame = 0;
        PointerFrame State;
    };

    // Reads a whole replay file. On a missing or malformed file: nullptr, and `error` holds one line
    // naming the file and the line ("input.txt:3: expected ...").
    static std::unique_ptr<ReplayInput> Load(const std::filesystem::path& file, std::string& error);
    // The same from text; `name` stands for the file in messages.
    static std::unique_ptr<ReplayInput> Parse(std::string_view text, const std::string& name,
                                              std::string& error);

    PointerFrame Next(std::int64_t frame) override;

    const std::vector<Entry>& Entries() const { return _entries; }

private:
    explicit ReplayInput(std::vector<Entry> entries) : _entries(std::move(entries)) {}
    std::vector<Entry> _entries;
};
} // namespace tether
