#include "game/camera/PlayerCameraFollow.h"

// A marker: the type is registered so that rig templates can carry it.
