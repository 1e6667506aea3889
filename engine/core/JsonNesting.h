#pragma once
// A guard run over JSON text before it is parsed. Building a value from text that nests a few hundred
// thousand arrays deep exhausts the stack (parsing, copying or reading it recursively), so every reader of
// files we did not write ourselves (the save file, preferences, authored assets) refuses text nested deeper
// than kMaxJsonNesting before building anything.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tether
{
// Far beyond any authored scene (a child object adds two levels) and any record of ours.
constexpr int kMaxJsonNesting = 256;

// The byte offset of the first '[' or '{' (outside strings) that opens level limit + 1; nullopt when the
// text never nests deeper than limit. Malformed text is scanned as far as it goes (the parser reports it).
std::optional<std::size_t> FindJsonNestingBeyond(std::string_view text, int limit = kMaxJsonNesting);
} // namespace tether
