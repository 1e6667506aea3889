/*
 * Turns argv into RunOptions, or into an exit status when the run must not start. CLI11 writes
 * most values straight into the options, while the optional numbers go to locals first and are
 * copied over only when their flag was given. AtLeast checks the numbers during the parse, and
 * OneLine flattens the message of a parse that fails. After a good parse an empty assets folder is
 * filled in from DefaultAssetsDirectory.
 */
#include "app/CommandLine.h"

#include "app/ExecutableFolder.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef TETHER_DEFAULT_ASSETS
// A relative path, so this fallback is resolved against the working directory.
#define TETHER_DEFAULT_ASSETS "assets"
#endif

namespace tether
{
namespace fs = std::filesystem;

std::optional<std::int64_t> RunOptions::FrameLimit() const
{
    std::optional<std::int64_t> limit = Frames;
    if (Seconds)
    {
        // 0.5 s is exactly 30 frames; the small allowance keeps 0.1 * 60 = 6.000000000000001 at 6.
        auto frames = static_cast<std::int64_t>(std::ceil(*Seconds * 60.0 - 1e-9));
        // With Frames 100 and Seconds 1.01, 60.6 rounds up to 61 frames and replaces the 100; with
        // neither set the result stays empty.
        if (!limit || frames < *limit)
            limit = frames;
    }
    return limit;
}

std::string DefaultAssetsDirectory()
{
    if (const fs::path folder = ExecutableFolder(); !folder.empty())
    {
        // Given an error code, is_directory answers false where it would otherwise throw, and the
        // built-in path is used.
        std::error_code error;
        const fs::path beside = folder / "assets";
        if (fs::is_directory(beside, error))
            return beside.string();
    }
    return TETHER_DEFAULT_ASSETS;
}

namespace
{
std::string OneLine(std::string text)
{
    // Line ends at the back go first, so that they do not turn into trailing spaces: "a\nb\n"
    // becomes "a b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// A number check whose message names the flag (CLI11 prefixes the option's name).
CLI::Validator AtLeast(double minimum, const char* what)
{
    // CLI11 takes an empty string as a pass and other text as the error. The lambda keeps only the
    // pointer to what, so callers must pass text that outlives the parser, as the literals below
    // do.
    return CLI::Validator(
        [minimum, what](std::string& value) -> std::string
        {
            double number = 0.0;
            try
            {
                std::size_t used = 0;
                number = std::stod(value, &used);
                // stod stops at the first character it cannot use: for "12abc" used is 2 of 5. The
                // throw gives this the same message as stod's own failures.
                if (used != value.size())
                    throw std::invalid_argument(value);
            }
            catch (const std::exception&)
            {
                return "expected " + std::string(what) + ", got \"" + value + "\"";
            }
            // stod also reads "inf" and "nan", and nan < minimum is false, so the comparison alone
            // would let nan through.
            if (!std::isfinite(number) || number < minimum)
                return "expected " + std::string(what) + ", got " + value;
            return "";
        },
        what);
}
} // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv)
{
    ParsedCommandLine parsed;
    RunOptions& o = parsed.Options;
    std::int64_t frames = 0;
    double seconds = 0.0;
    std::uint64_t seed = 0;
    int levels = 0;

    CLI::App app{"tether: a portrait, one-finger 3D physics game", "tether"};
    app.add_flag("--headless", o.Headless, "No window and no GL; frames are exactly 1/60 s");
    auto* framesOption =
        app.add_option("--frames", frames, "Stop after N frames (quitting as the application quits)")
            ->type_name("N")
            ->check(AtLeast(0, "a whole number of frames, 0 or more"));
    auto* secondsOption = app.add_option("--seconds", seconds, "Stop after S seconds of game time")
                              ->type_name("S")
                              ->check(AtLeast(0, "a number of seconds, 0 or more"));
    auto* seedOption =
        app.add_option("--seed", seed, "Seed of the random source (default: a fresh one, logged)")
            ->type_name("N")
            ->check(AtLeast(0, "a whole number, 0 or more"));
    app.add_option("--data-dir", o.DataDirectory, "Folder of the save file, prefs.json and analytics.jsonl")
        ->type_name("DIR");
    app.add_option("--assets", o.AssetsDirectory, "The assets folder")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory);
    app.add_option("--log", o.LogFile, "Write log lines to FILE instead of standard output")
        ->type_name("FILE");
    app.add_option("--input", o.InputFile, "Replay pointer input from FILE")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    app.add_option("--record", o.RecordFile, "Record pointer input to FILE")->type_name("FILE");
    auto* screenshotOption = app.add_option("--screenshot", o.ScreenshotFile,
                                            "PNG of the last frame (offscreen without a display)")
                                 ->type_name("FILE");
    app.add_option("--state-hashes", o.StateHashFile,
                   "Write \"frame hash\" lines to FILE: a hash of the game's state after each frame")
        ->type_name("FILE");
    auto* autoplayOption = app.add_flag("--autoplay", o.Autoplay, "A bot plays through the pointer input");
    auto* levelsOption = app.add_option("--levels", levels, "Stop after N won levels")
                             ->type_name("N")
                             ->check(AtLeast(1, "a whole number of levels, 1 or more"));
    app.add_flag("--clear-data", o.ClearData, "Delete the save file and the preferences, then exit");
    app.add_flag("--verbose", o.Verbose, "Debug log lines too");
    auto* showFpsOption = app.add_flag("--show-fps", o.ShowFps,
                                       "Draw frames per second and the frame time in a corner of the window");
    // get_option throws for a name that has not been added, so this must follow the flag's
    // add_flag.
    auto* headlessOption = app.get_option("--headless");
    screenshotOption->excludes(headlessOption);
    showFpsOption->excludes(headlessOption);
    (void)autoplayOption;

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        // CallForHelp derives from ParseError, so its handler has to stand first, or --help would
        // end as a usage error.
        std::fputs(app.help().c_str(), stdout);
        parsed.ExitNow = 0;
        return parsed;
    }
    catch (const CLI::ParseError& error)
    {
        std::fprintf(stderr, "tether: %s\n", OneLine(error.what()).c_str());
        parsed.ExitNow = kExitUsage;
        return parsed;
    }

    // An option tests true when it appeared on the command line, so --frames 0 sets a limit of 0
    // frames while a missing flag sets none.
    if (*framesOption)
        o.Frames = frames;
    if (*secondsOption)
        o.Seconds = seconds;
    if (*seedOption)
        o.Seed = seed;
    if (*levelsOption)
        o.Levels = levels;
    if (o.AssetsDirectory.empty())
        o.AssetsDirectory = DefaultAssetsDirectory();
    return parsed;
}
} // namespace tether
