/*
 * Counts losses in a row from the World's state messages and hands back a function that reads the
 * resulting line.
 */
#include "app/LossStreak.h"

#include "engine/core/World.h"
#include "engine/events/Messenger.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/Message.h"

#include <fmt/format.h>

#include <memory>

namespace tether
{
namespace
{
// Shared by the listener and the returned function, so it lives as long as either of them.
struct Streak
{
    int losses = 0;
    std::string line; // set once the limit is reached
};
} // namespace

std::function<std::string()> LossStreak::Watch(World& world)
{
    auto streak = std::make_shared<Streak>();
    world.GetMessenger().Add<GameState, GameState>(
        Message::PostGameStateChange, ListenerKey{streak.get()},
        std::function<void(GameState, GameState)>(
            [streak, &world](GameState state, GameState)
            {
                // Other states leave the count alone. The equality makes the line at the fifth
                // loss in a row; a sixth takes the count to 6 and leaves the line as it is, and a
                // later win does not clear it.
                if (state == GameState::GameOverWin)
                    streak->losses = 0;
                else if (state == GameState::GameOverLose && ++streak->losses == kLimit)
                    streak->line = fmt::format("level {} lost {} times in a row: stopping the run",
                                               GameManager::Instance(world).LevelLabel(), kLimit);
            }));
    return [streak] { return streak->line; };
}
} // namespace tether
