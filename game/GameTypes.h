#pragma once
// Registration of the game's component types, one function per folder, and of everything at once.

namespace tether
{
void RegisterGameCoreTypes();
void RegisterGamePlayerTypes();
void RegisterGameLevelTypes();
void RegisterGameObjectsTypes();
void RegisterGameUiTypes();
void RegisterGameCameraTypes();
void RegisterGameUtilTypes();
void RegisterGameToolsTypes();

// The engine's types and the game's: call once at start-up, before any scene or template is loaded.
void RegisterAllTypes();
} // namespace tether
