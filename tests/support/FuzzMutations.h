#pragma once
// Seeded mutations of a real file for the readers' bounded fuzz tests: bit flips, truncation, deep nesting,
// huge numbers, wrong types and junk bytes. The same seed gives the same cases on every run and build.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace tether::fuzz
{
class Mutator
{
public:
    explicit Mutator(std::uint64_t seed) : _random(seed) {}

    // One mutation of text, of a kind chosen at random; kind() names it afterwards.
    std::string Mutate(std::string text)
    {
        _kind = static_cast<int>(Below(7));
        switch (_kind)
        {
            case 0: // bit flips
                for (std::size_t n = 1 + Below(3); n > 0 && !text.empty(); --n)
                    text[Below(text.size())] ^= static_cast<char>(1u << Below(8));
                return text;
            case 1: // truncation
                return text.substr(0, text.empty() ? 0 : Below(text.size()));
            case 2: // deep nesting, from a few hundred levels to a few hundred thousand
            {
                const std::size_t depth = std::size_t(1) << (8 + Below(11));
                const char open = Below(2) ? '[' : '{';
                std::string nest(depth, open);
                if (Below(2))
                    nest += std::string(depth, open == '[' ? ']' : '}');
                return Splice(text, nest);
            }
            case 3: // a number out of every range
            {
                static constexpr std::string_view kHuge[] = {"1e308",
                                                             "-1e308",
                                                             "1.8e308",
                                                             "9223372036854775808",
                                                             "-9223372036854775809",
                                                             "2147483648",
                                                             "-2147483649",
                                                             "4294967296",
                                                             "1e-400",
                                                             "340282366920938463463374607431768211456",
                                                             "-0.0",
                                                             "1.1e+300",
                                                             "99999999999999999999999999999"};
                return SpliceValue(text, std::string(kHuge[Below(std::size(kHuge))]));
            }
            case 4: // a value of the wrong type
            {
                static constexpr std::string_view kValues[] = {"\"x\"", "null",  "[]",        "{}", "true",
                                                               "\"\"",  "[1,2]", "{\"a\":1}", "0",  "-1"};
                return SpliceValue(text, std::string(kValues[Below(std::size(kValues))]));
            }
            case 5: // junk bytes
            {
                std::string junk(1 + Below(16), '\0');
                for (char& c : junk)
                    c = static_cast<char>(Below(256));
                return Splice(text, junk);
            }
            default: // a stretch cut out or repeated
            {
                if (text.empty())
                    return text;
                const std::size_t at = Below(text.size());
                const std::size_t length = 1 + Below(std::min<std::size_t>(64, text.size() - at));
                if (Below(2))
                    return text.erase(at, length);
                return text.insert(at, text.substr(at, length));
            }
        }
    }
    int kind() const { return _kind; }

private:
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : _random() % n; }

    std::string Splice(const std::string& text, const std::string& piece)
    {
        const std::size_t at = Below(text.size() + 1);
        return text.substr(0, at) + piece + text.substr(at);
    }
    // Replaces the value after a ':' (or, when there is none, some stretch) with value.
    std::string SpliceValue(const std::string& text, const std::string& value)
    {
        const std::size_t colon = text.find(':', Below(text.size() + 1));
        if (colon == std::string::npos)
            return Splice(text, value);
        std::size_t end = colon + 1;
        while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' &&
               text[end] != '\n')
            ++end;
        return text.substr(0, colon + 1) + value + text.substr(end);
    }

    std::mt19937_64 _random;
    int _kind = 0;
};

// True when text is one line a person can read: no line break, no control character.
inline bool IsOneReadableLine(std::string_view text)
{
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}
} // namespace tether::fuzz
