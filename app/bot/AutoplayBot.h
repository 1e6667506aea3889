#pragma once
// The autoplay bot (--autoplay): a player that touches the screen through the same pointer a person uses.
// Each frame it looks at the scene and gives the Input system one PointerFrame:
//   - in the menu it presses the screen, which starts the level;
//   - with the rig at rest it plans a throw (ThrowPlanner), presses on the ball, drags the finger to the
//     pull point for a few frames and lets go;
//   - while a thrown ball flies it taps once the ball is over the wall it aimed for (or, when the flight
//     went otherwise, over any wall that takes it);
//   - in the yardstick phase it makes the last throw;
//   - on the win panel it presses continue, on the lose panel retry, at the centre of the button's screen
//     rectangle once the button takes taps.
// It reads the scene to plan but changes nothing in it. Its decisions go to the log at debug level.

#include "app/bot/ThrowPlanner.h"
#include "engine/input/Input.h"
#include "game/core/GameState.h"

#include <functional>
#include <memory>

namespace tether
{
class GameManager;
class InputManager;
class World;
} // namespace tether

namespace tether::bot
{
class AutoplayBot final : public InputSource
{
public:
    explicit AutoplayBot(World& world);

    PointerFrame Next(std::int64_t frame) override;

private:
    enum class Step
    {
        Watch,   // nothing under way: decide from the scene
        Grab,    // pressed on the ball last frame
        Drag,    // holding the ball at the pull point
        Release, // letting go this frame
        Tap,     // pressed last frame to stick a flying ball: lift the finger
    };

    PointerFrame Up() const;
    PointerFrame Down(const glm::vec2& screen);
    PointerFrame MenuFrame(const GameManager& game);
    PointerFrame ButtonFrame(const char* buttonName);
    PointerFrame PlayFrame(GameState state, InputManager& rig);
    PointerFrame RestingFrame(GameState state, InputManager& rig);
    PointerFrame FlightFrame(GameState state, InputManager& rig);
    bool Settled(const InputManager& rig) const;
    glm::vec2 NeutralPoint() const;

    World& _world;
    ThrowPlanner _planner;
    glm::vec2 _position{0.0f}; // the finger's last screen point
    GameState _seenState = GameState::SplashScreen;
    Step _step = Step::Watch;
    ThrowPlan _plan;
    // Waits count ticks of 1/60 s of real time (a frame at 60 frames a second), whatever the frame rate.
    int _stepFrames = 0;       // ticks spent in the current step
    int _restFrames = 0;       // ticks the rig has been resting
    int _waitFrames = 0;       // ticks to do nothing before deciding again
    int _menuFrames = 0;       // ticks the menu press has lasted
    double _tickClock = 0.0;   // ticks of real time not yet counted
    int _ticks = 0;            // whole ticks in this frame
    double _releasedAt = -1.0; // scaled time of the last release
};

// --levels N: a stop predicate that turns true once the game has been won N times.
std::function<bool()> StopAfterWins(World& world, int wins);
} // namespace tether::bot
