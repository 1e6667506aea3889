#pragma once
// Percentiles of measured frame times, shared by the window benchmarks.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tether
{
// The p-quantile (0..1) of values by the nearest-rank rule: p 0 gives the smallest, 1 the largest.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(p * static_cast<double>(values.size()));
    const std::size_t index =
        rank < 1.0 ? 0 : std::min(values.size() - 1, static_cast<std::size_t>(rank) - 1);
    return values[index];
}
} // namespace tether
