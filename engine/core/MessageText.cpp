/*
 * Makes arbitrary bytes printable by walking them left to right and copying, escaping or cutting.
 * Both quoting functions share one loop and differ in whether quotes and backslashes are escaped;
 * the loop asks Utf8Length to tell whole characters from stray bytes.
 */
#include "engine/core/MessageText.h"

#include <fmt/format.h>

namespace tether
{
// The lead byte is read unchecked, so at must be below text.size(). ASCII bytes also give 0, which
// is why Escape handles them before calling.
std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // Examples of what the narrowed ranges reject: E0 80 80 is an overlong form, ED A0 80 the
        // surrogate U+D800.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

namespace
{
std::string Escape(std::string_view text, std::size_t longest, bool quoting)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size())
    {
        // Counts input bytes and is tested between characters, so none is split: with longest 60,
        // a three-byte character at 59 is kept whole.
        if (at >= longest)
        {
            out += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80)
        {
            switch (c)
            {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '"':
                case '\\':
                    if (quoting)
                        out += '\\';
                    out += static_cast<char>(c);
                    break;
                default:
                    if (c < 0x20 || c == 0x7F)
                        out += fmt::format("\\x{:02x}", c);
                    else
                        out += static_cast<char>(c);
            }
            ++at;
            continue;
        }
        if (const std::size_t length = Utf8Length(text, at); length > 0)
        {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // Skips just one byte, because the next may start a valid character.
        out += fmt::format("\\x{:02x}", c);
        ++at;
    }
    return out;
}
} // namespace

std::string EscapeForMessage(std::string_view text, std::size_t longest)
{
    return Escape(text, longest, false);
}

std::string QuoteForMessage(std::string_view text, std::size_t longest)
{
    return "\"" + Escape(text, longest, true) + "\"";
}
} // namespace tether
