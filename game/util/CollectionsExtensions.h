#pragma once
// Random choice and shuffling over vectors (and, for RandomElement, any counted range), drawing from the
// World's one Random: integer draws in [a, b), float draws in [a, b]. A random choice from an empty
// collection throws RandomChoiceError (it would read out of bounds or loop for ever), and so does an
// excluded list that leaves nothing to draw.

#include "engine/core/Random.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tether
{
// A random choice that has nothing to choose from.
class RandomChoiceError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class CollectionsExtensions
{
public:
    // The message of an excluded list that could make RandomElementLimited loop for ever.
    static constexpr const char* kTooManyExcluded = "lista excludowanych elementów za duża, możliwa "
                                                    "nieśkończona pętla";

    // The element at a random position, counting in the range's own order.
    template <class Range> static const auto& RandomElement(Random& random, const Range& table)
    {
        const int count = static_cast<int>(std::size(table));
        if (count == 0)
            throw RandomChoiceError("RandomElement: the collection is empty");
        return *std::next(std::begin(table), random.Range(0, count));
    }

    // A random element that is not in excludedElements. Fails when there are at least as many excluded
    // entries as elements, whichever they are, or when the excluded entries cover every element of the
    // table (repeated elements make that possible with fewer entries): either could loop for ever.
    template <class T>
    static const T& RandomElementLimited(Random& random, const std::vector<T>& table,
                                         const std::vector<T>& excludedElements)
    {
        const auto excluded = [&excludedElements](const T& element) {
            return std::find(excludedElements.begin(), excludedElements.end(), element) !=
                   excludedElements.end();
        };
        if (excludedElements.size() >= table.size() || std::all_of(table.begin(), table.end(), excluded))
            throw RandomChoiceError(kTooManyExcluded);
        while (true)
        {
            const T& drawn = RandomElement(random, table);
            if (std::find(excludedElements.begin(), excludedElements.end(), drawn) == excludedElements.end())
                return drawn;
        }
    }

    // A random element among the first maxElement (1 <= maxElement <= size).
    template <class T>
    static const T& RandomElementLimited(Random& random, const std::vector<T>& table, int maxElement)
    {
        if (maxElement < 1 || maxElement > static_cast<int>(table.size()))
            throw RandomChoiceError("RandomElementLimited: maxElement must be from 1 to the table's size");
        return table[static_cast<std::size_t>(random.Range(0, maxElement))];
    }

    // A random element at a position other than excludedIndex, which then holds the position drawn, so
    // consecutive draws never repeat a position. A single element is returned as it is, index untouched;
    // an index outside the vector (such as -1) excludes nothing.
    template <class T>
    static const T& RandomOtherElement(Random& random, const std::vector<T>& table, int& excludedIndex)
    {
        if (table.empty())
            throw RandomChoiceError("RandomOtherElement: the collection is empty");
        if (table.size() == 1)
            return table.front();
        const int count = static_cast<int>(table.size());
        int drawn = random.Range(0, count);
        while (drawn == excludedIndex)
            drawn = random.Range(0, count);
        excludedIndex = drawn;
        return table[static_cast<std::size_t>(drawn)];
    }

    // Fisher-Yates from the back, in place: c - 1 draws with upper bounds c, c - 1, ..., 2.
    template <class T> static std::vector<T>& Shuffle(Random& random, std::vector<T>& list)
    {
        int n = static_cast<int>(list.size());
        while (n > 1)
        {
            const int k = random.Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
        return list;
    }

    template <class T> static void FillWith(std::vector<T>& table, const T& value)
    {
        std::fill(table.begin(), table.end(), value);
    }
};
} // namespace tether
