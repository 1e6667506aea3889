/*
 * Adds the components of the virtual camera system to the shared type registry, so that one call
 * registers them together.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/VirtualCamera.h"

namespace tether
{
void RegisterVcamTypes()
{
    TypeRegistry::Instance().Add<VirtualCamera>();
    TypeRegistry::Instance().Add<CameraBrain>();
    TypeRegistry::Instance().Add<ImpulseSource>();
}
} // namespace tether
