#pragma once
// The user-interface configuration asset, or its construction defaults while none is loaded (a test
// world without the asset folder): the panels never dereference a missing asset.

#include "game/core/GUIConfiguration.h"

namespace tether
{
// The update mode the interface's fades take by default: real time, so a panel fades the same in slow
// motion (the tutorial's 0.05) and in a paused game (time scale 0). The interactable delay of a show is
// on real time too; the named delayed calls ("Unlock", "ChangeInteractableToOn") stay on scaled time.
inline constexpr bool kFadesOnRealTime = true;

inline const GUIConfiguration& UiConfig(World& world)
{
    if (const GUIConfiguration* loaded = GUIConfiguration::Instance(world))
        return *loaded;
    static const GUIConfiguration defaults;
    return defaults;
}
} // namespace tether
