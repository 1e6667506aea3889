#pragma once
// --clear-data: the game's clear-all action (the save file and every preference, then the log line
// "All data cleared!").

#include <functional>

namespace tether
{
class World;

// The action --clear-data runs. It stays replaceable so that the run does not depend on where the
// game keeps it.
using ClearDataAction = std::function<void(World&)>;
ClearDataAction& ClearAllDataAction();

// What the action does until the game's own is wired in: deletes "qvpp" and the preferences through
// Storage and Preferences and logs "All data cleared!".
void ClearSaveAndPreferences(World& world);
} // namespace tether
