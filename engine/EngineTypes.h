#pragma once
// Registration of the engine's component types with the TypeRegistry, one function per module.
// Each module's Register*Types() lists every component it defines; call RegisterEngineTypes() once at
// start-up (the game's RegisterAllTypes() does).

namespace tether
{
void RegisterCoreTypes();
void RegisterAssetsTypes();
void RegisterPlatformTypes();
void RegisterInputTypes();
void RegisterPhysicsTypes();
void RegisterRopeTypes();
void RegisterTweenTypes();
void RegisterRenderTypes();
void RegisterVcamTypes();
void RegisterUiTypes();
void RegisterPathTypes();

void RegisterEngineTypes();
} // namespace tether
