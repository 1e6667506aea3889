#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ui/GUIGameplayPanel.h"

namespace tether
{
void RegisterGameUiTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<GUIGameplayPanel>();
}
} // namespace tether
