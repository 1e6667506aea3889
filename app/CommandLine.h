#pragma once
// The tether command line (CLI11). A wrong flag or a bad value is one line on standard error naming the
// flag and the problem, and exit status 2.

#include "app/RunOptions.h"

#include <optional>

namespace tether
{
inline constexpr int kExitUsage = 2;   // a wrong flag or value
inline constexpr int kExitFailure = 1; // a missing or malformed file, no window

struct ParsedCommandLine
{
    RunOptions Options;
    std::optional<int> ExitNow; // set when the run must not start (help printed, or an error reported)
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

// The assets folder used without --assets: ./assets beside the executable when it exists (an installed
// copy), else the repository's assets folder this binary was built from.
std::string DefaultAssetsDirectory();
} // namespace tether
