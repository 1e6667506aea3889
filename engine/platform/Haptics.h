#pragma once
// Haptic requests. The backend is a log line by default; the window installs SDL rumble where a device
// has it; tests install a recorder. The latest requests are kept for tests to read.

#include "engine/core/WorldSystem.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tether
{
class World;

enum class HapticType
{
    LightImpact,
    MediumImpact,
    Success,
    Failure
};

const char* HapticName(HapticType type);

class Haptics final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Haptics;
    explicit Haptics(World& world);

    // Nothing is requested while the service is switched off (the player's haptics setting).
    void Play(HapticType type);

    // The service's own on/off switch; on unless the game turns it off.
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsEnabled() const { return _enabled; }

    // Replaces the backend (SDL rumble, a recorder); nullptr restores the log backend.
    using Backend = std::function<void(HapticType)>;
    void SetBackend(Backend backend) { _backend = std::move(backend); }

    // The requests so far, oldest first (tests read them). At most kMaxKeptRequests are kept: a request made
    // when that many are kept first drops the older half of them, so a long run does not grow.
    static constexpr std::size_t kMaxKeptRequests = 1024;
    const std::vector<HapticType>& Requests() const { return _requests; }
    void ClearRequests() { _requests.clear(); }

private:
    World& _world;
    Backend _backend;
    std::vector<HapticType> _requests;
    bool _enabled = true;
};
} // namespace tether
