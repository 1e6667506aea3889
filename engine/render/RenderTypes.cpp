#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

namespace tether
{
void RegisterRenderTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<Camera>();
}
} // namespace tether
