/*
 * Adds the interface's component types to the registry that TypeRegistry::Instance() returns. The
 * includes supply the class definitions that the Add calls name as template arguments, so a new
 * component needs both its include and its own Add line.
 */
#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/ui/AdHelper.h"
#include "game/ui/GUICanvasGroupAnimator.h"
#include "game/ui/GUIEventSystemLock.h"
#include "game/ui/GUIGameplayPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GUIPanel.h"
#include "game/ui/GUISystem.h"
#include "game/ui/GuiAreaHints.h"
#include "game/ui/GuiGameFlow.h"
#include "game/ui/GuiLevelLabel.h"
#include "game/ui/GuiLevelPanel.h"
#include "game/ui/GuiMenuPanel.h"
#include "game/ui/GuiSettingsPanel.h"
#include "game/ui/TutorialHandController.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/WorldToUIPanel.h"

namespace tether
{
// Registration happens only when this function is called, as no static initialiser here does it.
// It must therefore run before anything looks these types up in the registry, such as code that
// creates components by type name.
void RegisterGameUiTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<GUIGameplayPanel>();
    TypeRegistry::Instance().Add<GuiAreaHints>();
    TypeRegistry::Instance().Add<GuiMenuPanel>();
    TypeRegistry::Instance().Add<GuiLevelPanel>();
    TypeRegistry::Instance().Add<GUIPanel>();
    TypeRegistry::Instance().Add<GUISystem>();
    TypeRegistry::Instance().Add<GUICanvasGroupAnimator>();
    TypeRegistry::Instance().Add<GUIEventSystemLock>();
    TypeRegistry::Instance().Add<GUIManager>();
    TypeRegistry::Instance().Add<WorldToUIPanel>();
    TypeRegistry::Instance().Add<TutorialManager>();
    TypeRegistry::Instance().Add<TutorialHandController>();
    TypeRegistry::Instance().Add<AdHelper>();
    TypeRegistry::Instance().Add<GuiSettingsPanel>();
    TypeRegistry::Instance().Add<GuiGameFlow>();
    TypeRegistry::Instance().Add<GuiLevelLabel>();
}
} // namespace tether
