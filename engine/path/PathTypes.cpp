#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/path/BezierPath.h"
#include "engine/path/Spline.h"

namespace tether
{
void RegisterPathTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<Spline>();
    TypeRegistry::Instance().Add<SplineFollow>();
    TypeRegistry::Instance().Add<BezierPath>();
}
} // namespace tether
