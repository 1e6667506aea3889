/*
 * Adds this module's component types to the single TypeRegistry, one call per type. A new
 * component needs its header and its own line here; MaterialRenderer, which two of them inherit
 * fields from, is not added itself.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RopeRenderer.h"

namespace tether
{
void RegisterRenderTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<Camera>();
    TypeRegistry::Instance().Add<MeshRenderer>();
    TypeRegistry::Instance().Add<RopeRenderer>();
    TypeRegistry::Instance().Add<DirectionalLight>();
    TypeRegistry::Instance().Add<Backdrop>();
    TypeRegistry::Instance().Add<ParticleEmitter>();
}
} // namespace tether
