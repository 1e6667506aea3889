#pragma once
// Appends one JSON object per line to analytics.jsonl in the data directory:
//   {"event":"level_started","level":"3"}
//   {"event":"level_finished","won":true,"score":1.0,"level":"3"}

#include "engine/core/WorldSystem.h"

#include <string>

namespace tether
{
class World;

class Analytics final : public WorldSystem
{
public:
    static constexpr SystemOrder kOrder = SystemOrder::Analytics;
    explicit Analytics(World& world);

    void LevelStarted(const std::string& level);
    void LevelFinished(bool won, float score, const std::string& level);

private:
    World& _world;
};
} // namespace tether
