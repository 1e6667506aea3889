/*
 * Adds this module's user interface components to the shared type registry, one call per type.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WorldAnchor.h"

namespace tether
{
// Add is given each concrete type explicitly, so a new component needs both its header included
// above and its own line here; defining the class alone does not make this function register it.
void RegisterUiTypes()
{
    // Each component of this module: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<Text>();
    TypeRegistry::Instance().Add<CanvasGroup>();
    TypeRegistry::Instance().Add<RectTransform>();
    TypeRegistry::Instance().Add<Canvas>();
    TypeRegistry::Instance().Add<Image>();
    TypeRegistry::Instance().Add<Button>();
    TypeRegistry::Instance().Add<EventSystem>();
    TypeRegistry::Instance().Add<Animator>();
    TypeRegistry::Instance().Add<WorldAnchor>();
    TypeRegistry::Instance().Add<Toggle>();
}
} // namespace tether
