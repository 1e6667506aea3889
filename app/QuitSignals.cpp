#include "app/QuitSignals.h"

#include <csignal>

namespace tether
{
namespace
{
volatile std::sig_atomic_t gQuitRequested = 0;

void OnQuitSignal(int)
{
    gQuitRequested = 1;
}
} // namespace

void InstallQuitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // a repeated signal is the same request (timeout(1) sends two)
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitRequested()
{
    return gQuitRequested != 0;
}
} // namespace tether
