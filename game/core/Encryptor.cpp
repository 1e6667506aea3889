/*
 * Packs three bytes into four 6-bit symbols and back, both ways through a 24-bit integer. The
 * decoder's lookup table is built from the encoder's alphabet at compile time, so the two stay in
 * step. No key is involved.
 */
#include "game/core/Encryptor.h"

#include <array>
#include <cstdint>

namespace tether
{
namespace
{
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for a character outside the alphabet.
constexpr std::array<std::int8_t, 256> MakeDecodeTable()
{
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::string Encryptor::EncryptBase64(std::string_view value)
{
    std::string out;
    // Four symbols per started group of three bytes: 4 bytes give 6 / 3 * 4 = 8.
    out.reserve((value.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= value.size(); i += 3)
    {
        // The unsigned casts stop bytes above 127 from sign-extending over their neighbours. "Man"
        // becomes 0x4D616E, read as 19, 22, 5, 46: "TWFu".
        const std::uint32_t n = static_cast<unsigned char>(value[i]) << 16 |
                                static_cast<unsigned char>(value[i + 1]) << 8 |
                                static_cast<unsigned char>(value[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = value.size() - i;
    if (rest > 0)
    {
        // Missing bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
        std::uint32_t n = static_cast<unsigned char>(value[i]) << 16;
        if (rest == 2)
            n |= static_cast<unsigned char>(value[i + 1]) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Encryptor::DecryptBase64(std::string_view value)
{
    std::string symbols;
    symbols.reserve(value.size());
    for (char c : value)
        if (!IsSpace(c))
            symbols += c;
    // Checked after white space is dropped, so wrapped text passes. An empty value passes too and
    // skips the loop.
    if (symbols.size() % 4 != 0)
        return {};

    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    for (std::size_t i = 0; i < symbols.size(); i += 4)
    {
        const bool last = i + 4 == symbols.size();
        // Padding only in the last quartet: "xx==" or "xxx=".
        int padding = 0;
        if (last && symbols[i + 3] == '=')
            padding = symbols[i + 2] == '=' ? 2 : 1;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k)
        {
            // Padding still shifts in six zero bits, keeping the real bytes at their usual
            // positions.
            if (k >= 4 - padding)
            {
                n <<= 6;
                continue;
            }
            const std::int8_t digit =
                kDecode[static_cast<unsigned char>(symbols[i + static_cast<std::size_t>(k)])];
            // A '=' not counted as padding also lands here, since it is outside the alphabet.
            // Bytes decoded so far are discarded.
            if (digit < 0)
                return {};
            n = n << 6 | static_cast<std::uint32_t>(digit);
        }
        // Each padding sign drops one byte from the end: "TQ==" yields only "M".
        out += static_cast<char>(n >> 16 & 0xFF);
        if (padding < 2)
            out += static_cast<char>(n >> 8 & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}
} // namespace tether
