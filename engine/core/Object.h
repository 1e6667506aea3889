#pragma once
// The common base of everything the World hands out handles to: game objects and components.
// A Handle names a slot of one World; the slot's generation changes when its object is swept,
// so an old handle stops resolving instead of dangling (see Ref.h).

#include "engine/core/WorldRegistry.h"

#include <cstdint>
#include <vector>

namespace tether
{
class World;

struct Handle
{
    std::uint32_t world = 0; // id of the owning World (see WorldRegistry.h); 0 means "none"
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return world != 0; }
};

class Object
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    Handle GetHandle() const { return _handle; }
    World& GetWorld() const { return *_world; }

    // True once Destroy was requested; the object still runs until the end of the frame.
    bool IsDestroyRequested() const { return _destroyRequested; }

private:
    friend class World;
    Handle _handle;
    World* _world = nullptr;
    bool _destroyRequested = false;
    bool _destroying = false; // its OnDisable/OnDestroy are running or have run; it no longer takes part
};

// Looks a handle up in its World; nullptr when the object was swept or its World is gone.
inline Object* ResolveHandle(Handle handle)
{
    const std::vector<detail::ObjectSlot>* slots = WorldRegistry::SlotsOf(handle.world);
    if (!slots || handle.slot >= slots->size())
        return nullptr;
    const detail::ObjectSlot& slot = (*slots)[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}
} // namespace tether
