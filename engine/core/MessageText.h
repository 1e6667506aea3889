#pragma once
// File content quoted in a log line or an error message. A replay line or a JSON value may hold anything:
// control characters, bytes that are not UTF-8, megabytes without a line break. Quoted here, it stays one
// short, readable line: control characters and stray bytes are escaped (\n, \t, \x1b, \xff), valid UTF-8
// is kept as it is, and a long quote is cut after `longest` bytes of its text with "..." appended.

#include <cstddef>
#include <string>
#include <string_view>

namespace tether
{
constexpr std::size_t kLongestQuote = 60; // bytes of quoted text before the cut

// The text escaped and cut, without quotes: `line 3\tend` -> `line 3\tend` (the tab as two characters).
std::string EscapeForMessage(std::string_view text, std::size_t longest = kLongestQuote);
// The same between double quotes (a quote or backslash inside is escaped too): "abc".
std::string QuoteForMessage(std::string_view text, std::size_t longest = kLongestQuote);

// The length of the valid UTF-8 sequence at text[at], 0 when the bytes there are not one (overlong forms,
// surrogates and values past U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t at);
} // namespace tether
