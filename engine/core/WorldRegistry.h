#pragma once
// Which Worlds are alive, so that a bare Handle (all a Ref holds) finds the slot table of its World.
//
// A World's id names a place in a fixed table and a generation of that place: the low kPlaceBits bits
// are the place, the bits above count how often it has been taken. A place is reused once its World is
// gone, with the next generation, so a Ref that outlived its World never resolves in a later one. The
// table never grows or moves, and a place is written only while its own World is made or torn down, so
// Worlds on different threads never share memory here: a World's thread reads its own place while other
// threads make and destroy theirs. This is the one piece of the object model that is process-wide.

#include <atomic>
#include <cstdint>
#include <vector>

namespace tether
{
class Object;
class World;

namespace detail
{
struct ObjectSlot
{
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

inline constexpr std::uint32_t kPlaceBits = 10;
inline constexpr std::uint32_t kWorldPlaces = 1u << kPlaceBits; // Worlds alive at once, at most

struct WorldPlace
{
    std::atomic<std::uint32_t> id{0};               // the World's id while it lives; 0 while free
    World* world = nullptr;                         // written before id is published
    const std::vector<ObjectSlot>* slots = nullptr; // the World's own slot table
};

inline WorldPlace worldPlaces[kWorldPlaces];
} // namespace detail

class WorldRegistry
{
public:
    // Takes a free place for world and returns its id (never 0). Asserts when every place is taken.
    static std::uint32_t Register(World& world, const std::vector<detail::ObjectSlot>& slots);
    static void Unregister(std::uint32_t id);

    // The live World with this id, or nullptr.
    static World* Find(std::uint32_t id)
    {
        const detail::WorldPlace& place = detail::worldPlaces[id & (detail::kWorldPlaces - 1)];
        return id != 0 && place.id.load(std::memory_order_acquire) == id ? place.world : nullptr;
    }
    static const std::vector<detail::ObjectSlot>* SlotsOf(std::uint32_t id)
    {
        const detail::WorldPlace& place = detail::worldPlaces[id & (detail::kWorldPlaces - 1)];
        return id != 0 && place.id.load(std::memory_order_acquire) == id ? place.slots : nullptr;
    }
};
} // namespace tether
