#include "engine/physics/PoseWatch.h"

namespace tether
{
std::uint64_t TransformChainStamp(const Transform& transform)
{
    // FNV-1a over (transform, version) up the chain: a move or re-parenting anywhere above changes it.
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* t = &transform; t; t = t->Parent())
    {
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->Version()) * 1099511628211ull;
    }
    return h;
}
} // namespace tether
