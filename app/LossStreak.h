#pragma once
// The guard of headless runs against a level that cannot be won: it counts the losses announced in a row
// (a win starts the count afresh) and, once a level has been lost kLimit times in a row, gives the one
// line the run stops with.

#include <functional>
#include <string>

namespace tether
{
class World;

class LossStreak
{
public:
    static constexpr int kLimit = 5;

    // Listens to the World's state announcements from now on.
    static std::function<std::string()> Watch(World& world);
};
} // namespace tether
