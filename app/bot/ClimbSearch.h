#pragma once
// The autoplay bot's search over climbing throws, one plan's worth. Throwers are the balls that can be
// thrown now; a throw is one of them, a direction of the fine grid (all round) and a pull (a fraction of
// the longest the leash allows), tried at most once per search. Each throw's flight is predicted
// (FlightModel) step by step, noting the wall behind each point; a run of steps over one wall the bot
// wants is a chance to stick, scored by its climb. The search runs coarse to fine: a coarse grid of
// directions and pulls, then the fine grid around the best coarse throws; each flight is cut short once
// the energy it has left cannot lift it to a better stick than the best found.

#include "app/bot/FlightModel.h"
#include "app/bot/ScreenView.h"
#include "app/bot/ThrowPlanner.h"
#include "app/bot/WallSnapshot.h"
#include "game/core/GameState.h"
#include "game/player/SpecialArea.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace tether
{
class Camera;
class Collider;
class GameplayConfiguration;
class InputManager;
class Rigidbody;
} // namespace tether

namespace tether::bot
{
class ClimbSearch
{
public:
    // Takes the planner's wall snapshot for `rig`; with `held`, only that ball, already in the finger, is
    // thrown.
    ClimbSearch(ThrowPlanner& planner, InputManager& rig, Rigidbody* held);
    // The best throw found; an empty plan when no ball can be thrown.
    ThrowPlan Plan();
    // The same, taken from `memo` when the search would read just what the memo's plan was made from,
    // otherwise searched and kept there.
    ThrowPlan Plan(ClimbMemo& memo);

private:
    static constexpr float kNoScore = -1e30f; // below any stick's score: no stick found

    struct Thrower
    {
        Rigidbody* Ball = nullptr;
        Rigidbody* AnchorBody = nullptr;
        int Index = 0; // 0 left, 1 right
        glm::vec3 Anchor{0.0f};
        float PlaneZ = 0.0f;                                // the touch plane's depth at the anchor
        float Longest = 0.0f;                               // the longest pull the leash allows
        SpecialAreaType AnchorArea = SpecialAreaType::None; // the area under the anchor
        bool Booster = false;                               // the anchor's area throws both balls
        bool Finish = false;                                // the anchor's area makes the yardstick launch
        PredictedBall BallState, AnchorState;               // as they are now
    };
    struct Tried
    {
        int Thrower = 0, Angle = 0, Pull = 0;
        float Score = kNoScore;
    };
    // A chance to stick in a flight: a run of at least kShortestRun steps over one wanted wall, at its
    // best inner step.
    struct Stick
    {
        int Pick = 0; // the step
        glm::vec3 Position{0.0f};
        Collider* Wall = nullptr;
        SpecialAreaType Kind = SpecialAreaType::None;
        int Length = 0;
    };
    // The run of steps a flying ball is in now, over one wanted wall.
    struct Run
    {
        Collider* Wall = nullptr;
        SpecialAreaType Kind = SpecialAreaType::None;
        int Start = 0, Length = 0;
        int Pick = -1; // the best inner step so far
        float PickValue = 0.0f;
        glm::vec3 PickPosition{0.0f};
        int Last = 0; // the run's last step so far: inner once another follows
        float LastValue = 0.0f;
        glm::vec3 LastPosition{0.0f};
    };

    void FindThrowers(Rigidbody* held);
    // Every value the search reads, in bytes, after the set-up, but for the camera's projection: the
    // throwers, the model, the game's numbers and the wall snapshot's generation. Empty when the flights
    // ask the physics world, whose answers no such list holds.
    std::vector<std::uint8_t> Inputs() const;
    void Search(bool climbsOnly, bool exhaustive);
    std::optional<Tried> TryOnce(int thrower, int angle, int pull);
    // The flight of one throw, scored into _best; returns its own best score (kNoScore when none).
    float TryThrow(const Thrower& t, int angleIndex, int pullIndex);
    // The step's sample added to the ball's run; `both`: a booster throw, whose steps over wanted walls
    // are noted too.
    void Extend(Run& run, int which, int step, const PredictedBall& ball, const WallSample& wall, bool both);
    void EndRun(Run& run, int which);
    bool WorthMaking() const;

    ThrowPlanner& _planner;
    InputManager& _rig;
    Rigidbody* _held = nullptr;
    const GameplayConfiguration& _config;
    const Camera* _camera = nullptr;
    ScreenView _view;
    FlightModel _model;
    GameState _state = GameState::Gameplay;
    bool _finishOpens = false; // a stick on the finish opens the yardstick now
    float _higher = 0.0f;      // the higher ball's height now
    int _steps = 0;            // of a followed flight
    float _finishFloor = 0.0f; // the lowest a finish wall reaches
    std::vector<Thrower> _throwers;
    ThrowPlan _best;

    // Per search.
    bool _climbsOnly = true;
    float _lowest = 0.0f; // walls lower than this do not count
    std::vector<std::uint8_t> _tried;
    // Per flight, for the thrown ball (0) and the anchor (1, when a booster throws both).
    std::vector<Stick> _sticks[2];
    std::vector<ClimbMemo::OnScreen> _asked;  // the finger's points the flights asked of _view, in order
    std::vector<std::uint8_t> _overWanted[2]; // per step, for the both-stick bonus of a booster throw
};
} // namespace tether::bot
