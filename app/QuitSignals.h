#pragma once
// SIGINT and SIGTERM ask the run to stop: the loop sees the flag between frames and quits as an
// application quits (progress is saved).

namespace tether
{
void InstallQuitSignalHandlers();
bool QuitRequested();
} // namespace tether
