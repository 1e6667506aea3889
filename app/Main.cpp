// tether: parse the command line, run the game, exit with its status.

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/QuitSignals.h"
#include "engine/assets/LoadError.h"
#include "game/GameTypes.h"

#include <cstdio>
#include <exception>
#include <thread>

int main(int argc, char** argv)
{
    // The type tables depend on nothing the command line says: a helper thread builds them while this one
    // parses it and sets the run up (a good part of start-up either way). RunGame's own RegisterAllTypes()
    // returns once they are complete, before anything reads them; the helper is joined when main returns.
    std::jthread types([] { tether::RegisterAllTypes(); });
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
        // An asset that fails to load: while the game starts (a configuration read on first use), or in
        // play (a level or the segments, read by a routine on first use). The World is gone by here, its
        // queued writes flushed; the save on disk is the last one made.
        std::fprintf(stderr, "tether: %s\n", error.what());
        return tether::kExitFailure;
    }
}
