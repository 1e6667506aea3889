#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Animation.h"

namespace tether
{
void RegisterTweenTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<Animation>();
}
} // namespace tether
