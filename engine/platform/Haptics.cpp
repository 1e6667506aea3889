/*
 * Drops a haptic request while the service is off; otherwise records it, then hands it to the
 * installed backend or, with none set, writes it to the debug log.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/World.h"

namespace tether
{
const char* HapticName(HapticType type)
{
    switch (type)
    {
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::Success:
            return "Success";
        case HapticType::Failure:
            return "Failure";
    }
    return "Unknown";
}

Haptics::Haptics(World& world) : _world(world) {}

void Haptics::Play(HapticType type)
{
    if (!_enabled)
        return;
    // At 1024 kept requests the oldest 512 go, so the push below leaves 513.
    if (_requests.size() >= kMaxKeptRequests)
        _requests.erase(_requests.begin(), _requests.begin() + kMaxKeptRequests / 2);
    _requests.push_back(type);
    if (_backend)
        _backend(type);
    else
        _world.GetLog().Debug("Haptic: {}", HapticName(type));
}
} // namespace tether
