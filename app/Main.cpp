// tether: parse the command line, run the game, exit with its status.

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/QuitSignals.h"
#include "engine/assets/LoadError.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    tether::ParsedCommandLine parsed = tether::ParseCommandLine(argc, argv);
    if (parsed.ExitNow)
        return *parsed.ExitNow;
    tether::InstallQuitSignalHandlers();
    try
    {
        return tether::RunGame(parsed.Options);
    }
    catch (const std::exception& error)
    {
        // Loaders throw while the game starts (a configuration asset read on first use); nothing else should.
        std::fprintf(stderr, "tether: %s\n", error.what());
        return tether::kExitFailure;
    }
}
