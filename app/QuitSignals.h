#pragma once
// SIGINT and SIGTERM ask the run to stop: the loop sees the flag between frames and quits as an
// application quits (progress is saved). A second signal ends the process at once.

namespace tether
{
void InstallQuitSignalHandlers();
bool QuitRequested();
} // namespace tether
