/*
 * Finds excessive nesting in a single pass with a counter instead of recursion, so the check
 * itself needs no more stack for deep text than for flat text.
 */
#include "engine/core/JsonNesting.h"

namespace tether
{
std::optional<std::size_t> FindJsonNestingBeyond(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i; // the escaped character, a quote included
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            // With limit 2, "[[[" returns 2, the offset of the third bracket.
            if (++depth > limit)
                return i;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return std::nullopt;
}
} // namespace tether
