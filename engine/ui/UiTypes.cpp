#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace tether
{
void RegisterUiTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<Text>();
    TypeRegistry::Instance().Add<CanvasGroup>();
}
} // namespace tether
