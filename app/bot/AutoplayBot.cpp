// AutoplayBot: one PointerFrame a frame from what the scene shows.
//
// Index
//   ---- The finger ----
//   ---- Menu ----
//   ---- Panels ----      continue and retry
//   ---- Play ----        resting (plan and throw), the throw's steps, flight (when to tap)
//   ---- --levels ----

#include "app/bot/AutoplayBot.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"
#include "game/core/Message.h"
#include "game/core/NameTables.h"
#include "game/player/InputManager.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace tether::bot
{
namespace
{
constexpr double kTicksPerSecond = 60.0; // the waits below count ticks of 1/60 s of real time
constexpr int kDragFrames = 5;           // the finger holds the pull point this long before letting go
constexpr int kSettleFrames = 15;        // after a stick: the snap (0.15 s) is over
constexpr int kSettleMaxFrames = 90;     // a hanging ball that keeps swinging is grabbed anyway
constexpr float kSettledSpeed = 1.5f;
constexpr int kMenuPressFrames = 2;
constexpr int kMenuRetryFrames = 30;
constexpr double kPressLead = 0.04;    // seconds: a tap this much early is still on plan
constexpr double kSalvageAfter = 0.25; // seconds past the plan: any wall that takes the ball will do
constexpr double kSalvageAnyway = 0.6; // seconds past the plan: tap even while the ball still rises

const char* BallName(const InputManager& rig, const Rigidbody* ball)
{
    return ball == rig.RigidbodyLeft.Get() ? "left" : "right";
}

std::string WallName(const Ref<Collider>& wall)
{
    const Collider* collider = wall.Get();
    return collider ? collider->GetGameObject().GetName() : std::string("none");
}
} // namespace

AutoplayBot::AutoplayBot(World& world) : _world(world), _planner(world) {}

// ---- The finger ----

PointerFrame AutoplayBot::Up() const
{
    PointerFrame frame;
    frame.Down = false;
    frame.Position = _position;
    return frame;
}

PointerFrame AutoplayBot::Down(const glm::vec2& screen)
{
    _position = screen;
    PointerFrame frame;
    frame.Down = true;
    frame.Position = screen;
    return frame;
}

glm::vec2 AutoplayBot::NeutralPoint() const
{
    const Screen& screen = _world.GetSystem<Screen>();
    return glm::vec2(0.5f * static_cast<float>(screen.Width), 0.85f * static_cast<float>(screen.Height));
}

PointerFrame AutoplayBot::Next(std::int64_t /*frame*/)
{
    // The bot's waits count ticks of 1/60 s of real time, not frames, so that it plays alike at any frame
    // rate: one tick a frame at 60 frames a second, two at 30, one every tenth frame at 600.
    _tickClock += static_cast<double>(_world.GetTime().UnscaledDeltaTime) * kTicksPerSecond;
    _ticks = static_cast<int>(std::floor(_tickClock + 1e-6));
    _tickClock -= _ticks;

    const GameManager* game = _world.FindObjectOfType<GameManager>();
    if (!game)
        return Up();
    const GameState state = game->GetGameState();
    if (state != _seenState)
    {
        _world.GetLog().Debug("bot: the game is in {}", EnumName(state));
        _seenState = state;
        _menuFrames = 0;
        if (_step != Step::Tap)
            _step = Step::Watch;
    }
    switch (state)
    {
        case GameState::Menu:
            return MenuFrame(*game);
        case GameState::GameOverWin:
            return ButtonFrame("WinContinueButton");
        case GameState::GameOverLose:
            return ButtonFrame("LoseRetryButton");
        case GameState::Gameplay:
        case GameState::Yardstick:
            if (InputManager* rig = InputManager::instance(_world).Get())
                return PlayFrame(state, *rig);
            return Up();
        default:
            _step = Step::Watch;
            return Up();
    }
}

// ---- Menu ----

PointerFrame AutoplayBot::MenuFrame(const GameManager& game)
{
    // A press anywhere starts the level; press where no ball is, in case the rig takes the touch too.
    if (game.IsLevelLoading())
        return Up();
    const int frame = _menuFrames % kMenuRetryFrames;
    _menuFrames += _ticks;
    if (frame == 0)
        _world.GetLog().Debug("bot: menu, pressing the screen to start");
    if (frame < kMenuPressFrames)
        return Down(NeutralPoint());
    return Up();
}

// ---- Panels ----

// A tap on a panel's button through the pointer, as a person's: down at the centre of its screen rectangle
// once it takes taps, then up (the release is the click).
PointerFrame AutoplayBot::ButtonFrame(const char* buttonName)
{
    if (_step == Step::Tap)
    {
        _step = Step::Watch;
        return Up();
    }
    // Whether it takes taps first: the panel waits a while before it does, and its layout is not needed
    // until then.
    const UiEvents* events = _world.FindSystem<UiEvents>();
    const Button* button = FindButton(_world, buttonName);
    if (!events || !button || !events->IsClickable(*button))
        return Up();
    const std::optional<glm::vec2> at = TapPoint(*button);
    if (!at)
        return Up();
    _world.GetLog().Debug("bot: press {}", buttonName);
    _step = Step::Tap;
    return Down(*at);
}

// ---- Play ----

PointerFrame AutoplayBot::PlayFrame(GameState state, InputManager& rig)
{
    switch (_step)
    {
        case Step::Tap:
            _step = Step::Watch;
            return Up();

        case Step::Grab:
            if (!rig.IsTouchDown())
            {
                _world.GetLog().Debug("bot: the press missed the {} ball", BallName(rig, _plan.Ball.Get()));
                _step = Step::Watch;
                _waitFrames = 10;
                return Up();
            }
            if (rig.SelectedRigidbody() != _plan.Ball.Get())
            {
                // Another ball was taken: throw that one instead of a wild release.
                Rigidbody* held = rig.SelectedRigidbody();
                _world.GetLog().Debug("bot: took the {} ball instead; planning for it", BallName(rig, held));
                _plan = state == GameState::Yardstick && rig.IsJointBroke()
                            ? _planner.PlanYardstick(rig, held)
                            : _planner.PlanClimb(rig, held);
                if (!_plan.Ball)
                {
                    _plan.Ball = held;
                    _plan.TouchWorld = held->GetTransform().Position();
                }
            }
            _step = Step::Drag;
            _stepFrames = 0;
            [[fallthrough]];

        case Step::Drag:
        {
            const Camera* camera = Camera::Main(_world);
            const glm::vec2 screen =
                camera ? glm::vec2(camera->WorldToScreenPoint(_plan.TouchWorld)) : _position;
            _stepFrames += _ticks;
            if (_stepFrames >= kDragFrames)
                _step = Step::Release;
            return Down(screen);
        }

        case Step::Release:
        {
            const Rigidbody* ball = _plan.Ball.Get();
            if (ball)
            {
                const glm::vec3 held = ball->GetTransform().Position();
                _world.GetLog().Debug(
                    "bot: release the {} ball at ({:.2f}, {:.2f}), planned ({:.2f}, {:.2f})",
                    BallName(rig, ball), held.x, held.y, _plan.HeldPosition.x, _plan.HeldPosition.y);
            }
            _releasedAt = _world.GetTime().ScaledTime;
            _step = Step::Watch;
            _restFrames = 0;
            return Up();
        }

        case Step::Watch:
            break;
    }
    if (_waitFrames > 0)
    {
        _waitFrames -= _ticks;
        return Up();
    }
    return rig.IsIdle() ? RestingFrame(state, rig) : FlightFrame(state, rig);
}

bool AutoplayBot::Settled(const InputManager& rig) const
{
    if (_restFrames < kSettleFrames)
        return false;
    if (_restFrames >= kSettleMaxFrames)
        return true;
    for (const Rigidbody* ball : {rig.RigidbodyLeft.Get(), rig.RigidbodyRight.Get()})
        if (ball && !ball->IsKinematic && glm::length(ball->Velocity()) > kSettledSpeed)
            return false;
    return true;
}

PointerFrame AutoplayBot::RestingFrame(GameState state, InputManager& rig)
{
    _restFrames += _ticks;
    // In the yardstick a free ball is no longer tied to anything: throw it before it falls away.
    const bool yardstick = state == GameState::Yardstick && rig.IsJointBroke();
    if (yardstick ? _restFrames < 2 : !Settled(rig))
        return Up();

    _plan = yardstick ? _planner.PlanYardstick(rig) : _planner.PlanClimb(rig);
    Rigidbody* ball = _plan.Ball.Get();
    if (!ball)
    {
        _world.GetLog().Debug("bot: no throw found; waiting");
        _waitFrames = 30;
        return Up();
    }
    const std::optional<glm::vec2> grab = _planner.GrabPoint(rig, *ball);
    if (!grab)
    {
        _waitFrames = 5;
        return Up();
    }
    if (yardstick)
        _world.GetLog().Debug("bot: yardstick throw with the {} ball, pull {:.2f}, {:.2f} units/s",
                              BallName(rig, ball), _plan.Pull, _plan.LaunchSpeed);
    else
        _world.GetLog().Debug("bot: throw the {} ball, pull {:.2f} from ({:.2f}, {:.2f}), {:.2f} units/s{}: "
                              "stick the {} ball on {} ({}) at ({:.2f}, {:.2f}) after {:.2f}s, climb {:.2f}",
                              BallName(rig, ball), _plan.Pull, _plan.HeldPosition.x, _plan.HeldPosition.y,
                              _plan.LaunchSpeed, _plan.BothThrown ? " with both balls" : "",
                              BallName(rig, _plan.TargetBall.Get()), WallName(_plan.Target),
                              EnumName(_plan.TargetKind), _plan.StickPoint.x, _plan.StickPoint.y,
                              _plan.PressAfter, _plan.Climb);
    _step = Step::Grab;
    return Down(*grab);
}

PointerFrame AutoplayBot::FlightFrame(GameState state, InputManager& rig)
{
    _restFrames = 0;
    if (state == GameState::Yardstick && rig.IsJointBroke())
        return Up(); // the last throw: nothing to stick, the win comes when it slows down

    Rigidbody* selected = rig.SelectedRigidbody();
    if (!selected)
        return Up();
    const bool both = rig.IsBoostMovement();
    Rigidbody* other = rig.OtherBall(*selected);
    const double elapsed = _releasedAt >= 0.0 ? _world.GetTime().ScaledTime - _releasedAt : 1e9;
    const bool planned = _plan.Target && _plan.TargetBall;
    const char* reason = nullptr;
    Rigidbody* reasonBall = nullptr;

    // On plan: the aimed ball is over the aimed wall at the aimed moment, or about to leave that wall.
    if (planned)
    {
        Rigidbody* target = _plan.TargetBall.Get();
        if (target && (target == selected || both))
        {
            const glm::vec3 position = target->GetTransform().Position();
            const WallBehind wall = _planner.WallAt(position);
            if (wall.Wall == _plan.Target && Wants(rig, *target, wall))
            {
                const float frameSeconds = _world.GetTime().TimeScale / 60.0f;
                const glm::vec3 ahead = position + target->Velocity() * (1.5f * frameSeconds);
                if (elapsed >= _plan.PressAfter - kPressLead)
                    reason = "as planned";
                else if (!(_planner.WallAt(ahead).Wall == _plan.Target))
                    reason = "leaving the aimed wall";
                reasonBall = target;
            }
        }
    }

    // Otherwise, once the plan's moment has passed: any wall that takes a flying ball.
    const double late = planned ? _plan.PressAfter : 0.0;
    if (!reason && elapsed > late + kSalvageAfter)
        for (Rigidbody* ball : {selected, both ? other : nullptr})
        {
            if (!ball)
                continue;
            const WallBehind wall = _planner.WallAt(ball->GetTransform().Position());
            if (Wants(rig, *ball, wall) &&
                (both || ball->Velocity().y <= 0.5f || elapsed > late + kSalvageAnyway))
            {
                reason = both ? "both balls fly" : "off plan";
                reasonBall = ball;
                break;
            }
        }

    if (!reason)
        return Up();
    const glm::vec3 at = reasonBall->GetTransform().Position();
    _world.GetLog().Debug("bot: tap to stick the {} ball ({}) at ({:.2f}, {:.2f}) over {} after {:.2f}s",
                          BallName(rig, reasonBall), reason, at.x, at.y, WallName(_planner.WallAt(at).Wall),
                          elapsed < 1e8 ? elapsed : 0.0);
    _step = Step::Tap;
    return Down(NeutralPoint());
}

// ---- --levels ----

std::function<bool()> StopAfterWins(World& world, int wins)
{
    auto count = std::make_shared<int>(0);
    world.GetMessenger().Add<GameState, GameState>(Message::PostGameStateChange, ListenerKey{count.get()},
                                                   std::function<void(GameState, GameState)>(
                                                       [count](GameState state, GameState)
                                                       {
                                                           if (state == GameState::GameOverWin)
                                                               ++*count;
                                                       }));
    return [count, wins] { return *count >= wins; };
}
} // namespace tether::bot
