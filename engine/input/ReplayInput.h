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
//
// Version 1 (above) fits runs of fixed 1/60 s frames on a fixed screen, the headless runs. Version 2, which
// windowed runs record, adds what a window's frames depend on: each line has a sixth field, the frame's
// time step in seconds (the real time World::Frame was given, shortest round-trip text), and two more,
// the game viewport's width and height in pixels, on the first line and whenever the size changed:
//
//     tether-input 2
//     # frame down x y back dt [width height]
//     1 0 0 0 0 0.016666668 540 960
//     2 1 270.5 480 0 0.017203
//     3 1 271.25 478.125 0 0.0161 600 1066
//
// A frame of a version 2 file with no line of its own runs 1/60 s on the last viewport.

#include "engine/input/Input.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tether
{
inline constexpr std::string_view kReplayMagic = "tether-input";
inline constexpr int kReplayFormatVersion = 2; // the newest version; version 1 files still read
inline constexpr float kReplayDefaultFrameSeconds = 1.0f / 60.0f;

// What a frame of a windowed run depends on besides the pointer (replay format version 2).
struct ReplayFrameConditions
{
    float FrameSeconds = kReplayDefaultFrameSeconds; // the real time the frame was given
    glm::ivec2 Viewport{0};                          // the game viewport in pixels
};

class ReplayInput final : public InputSource
{
public:
    struct Entry
    {
        std::int64_t Frame = 0;
        PointerFrame State;
        float FrameSeconds = kReplayDefaultFrameSeconds; // version 2
        glm::ivec2 Viewport{0}; // version 2: the last size given at or before this line; (0, 0) before any
    };

    // Reads a whole replay file. On a missing or malformed file: nullptr, and `error` holds one line
    // naming the file and the line ("input.txt:3: expected ...").
    static std::unique_ptr<ReplayInput> Load(const std::filesystem::path& file, std::string& error);
    // The same from text; `name` stands for the file in messages.
    static std::unique_ptr<ReplayInput> Parse(std::string_view text, const std::string& name,
                                              std::string& error);

    PointerFrame Next(std::int64_t frame) override;

    const std::vector<Entry>& Entries() const { return _entries; }
    int Version() const { return _version; }
    // Version 2: the frame's time step and the viewport it ran on (the last size given at or before it;
    // (0, 0) before any). Version 1: 1/60 s and (0, 0).
    ReplayFrameConditions ConditionsOf(std::int64_t frame) const;

private:
    ReplayInput(std::vector<Entry> entries, int version) : _entries(std::move(entries)), _version(version) {}
    std::vector<Entry> _entries;
    int _version = 1;
    std::size_t _after = 0; // where the last Next found the first entry after its frame (frames go up)
};
} // namespace tether
