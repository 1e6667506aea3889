#include "engine/core/WorldRegistry.h"

#include "engine/core/Assert.h"

#include <mutex>

namespace tether
{
namespace
{
// Guards the search for a free place and the generations; resolving a handle never takes it.
std::mutex& PlacesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::uint32_t generations[detail::kWorldPlaces]; // how often each place has been taken
std::uint32_t nextPlace = 0;                     // where the search for a free place starts
} // namespace

std::uint32_t WorldRegistry::Register(World& world, const std::vector<detail::ObjectSlot>& slots)
{
    std::lock_guard lock(PlacesMutex());
    for (std::uint32_t tried = 0; tried < detail::kWorldPlaces; ++tried)
    {
        const std::uint32_t index = (nextPlace + tried) % detail::kWorldPlaces;
        detail::WorldPlace& place = detail::worldPlaces[index];
        if (place.id.load(std::memory_order_relaxed) != 0)
            continue;
        // Generation 0 of place 0 would be id 0 ("none"): generations start at 1.
        std::uint32_t generation = ++generations[index];
        if (generation >= (1u << (32 - detail::kPlaceBits)))
            generation = generations[index] = 1;
        const std::uint32_t id = (generation << detail::kPlaceBits) | index;
        place.world = &world;
        place.slots = &slots;
        place.id.store(id, std::memory_order_release);
        nextPlace = index + 1; // round robin: a place just freed is the last one taken again
        return id;
    }
    TETHER_ASSERT(false, "more than 1024 Worlds alive at once: destroy Worlds that are no longer used");
    return 0;
}

void WorldRegistry::Unregister(std::uint32_t id)
{
    std::lock_guard lock(PlacesMutex());
    detail::WorldPlace& place = detail::worldPlaces[id & (detail::kWorldPlaces - 1)];
    TETHER_ASSERT(place.id.load(std::memory_order_relaxed) == id, "a World unregistered twice");
    place.id.store(0, std::memory_order_release);
    place.world = nullptr;
    place.slots = nullptr;
}
} // namespace tether
