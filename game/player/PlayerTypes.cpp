#include "engine/core/Reflection.h"
#include "game/GameTypes.h"
#include "game/player/AimGuide.h"
#include "game/player/InputManager.h"
#include "game/player/RopeManager.h"
#include "game/player/SpecialArea.h"
#include "game/player/StickRefusedCue.h"

namespace tether
{
void RegisterGamePlayerTypes()
{
    // Each component of this folder: TypeRegistry::Instance().Add<T>();
    TypeRegistry::Instance().Add<SpecialArea>();
    TypeRegistry::Instance().Add<InputManager>();
    TypeRegistry::Instance().Add<RopeManager>();
    TypeRegistry::Instance().Add<AimGuide>();
    TypeRegistry::Instance().Add<StickRefusedCue>();
}
} // namespace tether
