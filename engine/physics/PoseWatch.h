#pragma once
// Internal to engine/physics: how the physics notices Transforms moved by code between steps, without
// reading every pose each step.

#include "engine/core/Transform.h"

#include <cstdint>

namespace tether
{
// Watches a Transform and its ancestors for changes made by code. Versions only grow and re-parenting
// touches the re-parented transform, so "no watched version changed" means "same pose, same chain".
// The check runs from the transform up and stops at the first change, so an ancestor that has been
// re-parented away (and perhaps destroyed since) is never read.
struct PoseWatch
{
    static constexpr int kLinks = 4;
    const Transform* links[kLinks] = {};
    std::uint64_t versions[kLinks] = {};
    int count = 0;
    std::uint64_t restStamp = 0; // chain stamp above the last link, for deeper hierarchies

    void Watch(const Transform& transform)
    {
        count = 0;
        const Transform* t = &transform;
        for (; t && count < kLinks; t = t->Parent(), ++count)
        {
            links[count] = t;
            versions[count] = t->Version();
        }
        restStamp = t ? t->ChainStamp() : 0;
    }
    // After the watched transform alone moved (its ancestors untouched) while the watch held: the watch
    // holds again, as a fresh Watch would make it.
    void OwnMoveSeen() { versions[0] = links[0]->Version(); }
    bool Changed() const
    {
        for (int i = 0; i < count; ++i)
            if (links[i]->Version() != versions[i])
                return true;
        const Transform* rest = count == kLinks ? links[kLinks - 1]->Parent() : nullptr;
        return rest ? rest->ChainStamp() != restStamp : restStamp != 0;
    }
};
} // namespace tether
