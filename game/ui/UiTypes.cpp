#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/ui/GUIGameplayPanel.h"
#include "game/ui/GuiLevelPanel.h"
#include "game/ui/GuiMenuPanel.h"

namespace tether
{
void RegisterGameUiTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<GUIGameplayPanel>();
    TypeRegistry::Instance().Add<GuiMenuPanel>();
    TypeRegistry::Instance().Add<GuiLevelPanel>();
}
} // namespace tether
