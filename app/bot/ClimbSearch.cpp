// ClimbSearch: the search over climbing throws, its scoring and the runs of a predicted flight over walls.
//
// Index
//   ---- Search and scoring constants ----
//   ---- Setting up ----        the throwers: balls that can be thrown now, with their leash and anchor
//   ---- A plan asked again ---- what the search reads, and the last plan made from it
//   ---- The search ----        climbs first, then any wall; coarse to fine, or the whole fine grid
//   ---- One throw ----         its launch, its predicted flight and the scores of its chances to stick
//   ---- Runs over a wall ----

#include "app/bot/ClimbSearch.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayConfiguration.h"
#include "game/player/InputManager.h"
#include "game/player/LaunchRules.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <type_traits>

namespace tether::bot
{
// ---- Search and scoring constants ----
//
// Scores are in world units of height: a stick's climb above the higher ball, with bonuses and penalties
// in the same unit.
namespace
{
constexpr float kTwoPi = 6.2831853f; // radians in a full turn

// The grid of throws.
constexpr int kAngleSteps = 48;                                  // directions on the fine grid, all round
constexpr std::array<float, 4> kPulls{0.55f, 0.7f, 0.85f, 1.0f}; // fractions of the longest pull
constexpr int kCoarseStride = 3; // the coarse pass tries every third direction of the fine grid
constexpr std::array<int, 2> kCoarsePulls{3, 1}; // indices into kPulls, strongest first
constexpr std::size_t kRefineAround = 2;         // the best coarse throws the fine pass looks around
// The longest pull is this fraction of what the leash allows, so that the rig never shortens the pull.
constexpr float kLeashMargin = 0.995f;
// A climb search skips throws whose direction has a sine below this (aimed more than about 20 degrees
// down): they cannot climb.
constexpr float kAimsDownSine = -0.35f;

// Following a flight.
constexpr float kPredictSeconds = 2.4f; // game seconds: how far ahead a flight is followed
constexpr float kFallDepth = 4.0f;      // world units below the lower of anchor and release: fallen away
constexpr float kFallCheckAfter = 0.5f; // game seconds: a throw may dip at first; fallen only after this
constexpr float kClimbDrop = 1.0f;      // world units: a climb may stick this far below the higher ball
constexpr float kNoFloor = -1e30f;      // world units: the lowest wall of a search for any wall
constexpr int kShortestRun = 4;         // steps: a shorter run over a wall is too brief a chance to tap

// Scoring, in world units.
constexpr float kSpeedPenalty = 0.02f; // per unit of speed (so seconds): a slower point of a run is surer
// Per step of a run, up to kRunBonusSteps: a longer run forgives a late tap.
constexpr float kRunBonus = 0.04f;
constexpr int kRunBonusSteps = 15;
constexpr float kLatePenalty = 0.1f;    // per game second before the stick: a sooner tap is surer
constexpr float kBothStickBonus = 1.0f; // a booster throw whose two balls can stick at the same step
constexpr float kFinishBonus = 1000.0f; // reaching the finish beats any climb
constexpr float kWorthClimbing = 0.25f; // a lesser best climb sends the search on to any wall
constexpr float kNoStick = -1e29f;      // a coarse throw scored at or below this found no stick

// A ball as a predicted flight starts from it: one held or stuck (kinematic) stands still and does not move.
PredictedBall Predicted(const Rigidbody& body)
{
    PredictedBall ball;
    ball.Position = body.GetTransform().Position();
    ball.Velocity = body.IsKinematic ? glm::vec3(0.0f) : body.Velocity();
    ball.InverseMass = body.IsKinematic ? 0.0f : 1.0f / body.Mass;
    ball.Drag = body.Drag;
    ball.UseGravity = body.UseGravity;
    return ball;
}
} // namespace

// ---- Setting up ----

ClimbSearch::ClimbSearch(ThrowPlanner& planner, InputManager& rig, Rigidbody* held)
    : _planner(planner), _rig(rig), _held(held), _config(*GameplayConfiguration::Instance(planner.GetWorld()))
{
    _best.Score = kNoScore;
    const Rigidbody* left = rig.RigidbodyLeft.Get();
    const Rigidbody* right = rig.RigidbodyRight.Get();
    if (!left || !right)
        return;
    planner.TakeSnapshot(rig);
    World& world = planner.GetWorld();
    _camera = Camera::Main(world);
    _view = ScreenView::Of(_camera, world.GetSystem<Screen>());
    _model = planner.Model(rig);
    _state = GameManager::Instance(world).GetGameState();
    _finishOpens = LaunchRules::OpensYardstick(SpecialAreaType::Finish, _state);
    _higher = std::max(left->GetTransform().Position().y, right->GetTransform().Position().y);
    _steps = static_cast<int>(kPredictSeconds / _model.StepSeconds);
    _finishFloor = planner.Snapshot().FinishFloor();
    FindThrowers(held);
}

void ClimbSearch::FindThrowers(Rigidbody* held)
{
    for (Rigidbody* ball : {_rig.RigidbodyLeft.Get(), _rig.RigidbodyRight.Get()})
    {
        if (held ? ball != held
                 : !_rig.CanSelectRigidbody(*ball) || !_planner.GrabPointWith(_camera, _rig, *ball))
            continue;
        Thrower t;
        t.Ball = ball;
        t.AnchorBody = _rig.OtherBall(*ball);
        t.Index = ball == _rig.RigidbodyLeft.Get() ? 0 : 1;
        t.Anchor = t.AnchorBody->GetTransform().Position();
        // The leash: for a ball already held it is what the finger has left of it.
        const float grab =
            held ? _rig.StartingLength() : glm::distance(ball->GetTransform().Position(), t.Anchor);
        const float leash = LaunchRules::LeashLength(grab, _config.RigidbodiesMaxDistance);
        const std::optional<float> planeZ = _planner.PlaneDepthAt(glm::vec2(t.Anchor));
        if (!planeZ)
            continue;
        t.PlaneZ = *planeZ;
        const float dz = *planeZ - t.Anchor.z;
        t.Longest = std::sqrt(std::max(0.0f, leash * leash - dz * dz)) * kLeashMargin;
        t.AnchorArea = _rig.TouchingAreaTypeOf(*t.AnchorBody);
        t.Booster = LaunchRules::ThrowsBoth(t.AnchorArea);
        t.Finish = LaunchRules::IsYardstickLaunch(t.AnchorArea);
        t.BallState = Predicted(*ball);
        t.AnchorState = Predicted(*t.AnchorBody);
        _throwers.push_back(t);
    }
}

// ---- A plan asked again ----

namespace
{
// Plain values appended as their bytes, one by one (never a whole struct, whose padding holds no value).
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : _out(out) {}
    template <class T> ByteWriter& operator<<(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        _out.insert(_out.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    ByteWriter& operator<<(float value) { return *this << std::bit_cast<std::uint32_t>(value); }
    ByteWriter& operator<<(const glm::vec2& v) { return *this << v.x << v.y; }
    ByteWriter& operator<<(const glm::vec3& v) { return *this << v.x << v.y << v.z; }
    ByteWriter& operator<<(const PredictedBall& ball)
    {
        return *this << ball.Position << ball.Velocity << ball.InverseMass << ball.Drag << ball.UseGravity;
    }

private:
    std::vector<std::uint8_t>& _out;
};
} // namespace

std::vector<std::uint8_t> ClimbSearch::Inputs() const
{
    std::vector<std::uint8_t> bytes;
    const WallSnapshot& walls = _planner.Snapshot();
    // Walls behind points and depths behind the finger from the static boxes only: then they are the same
    // while the snapshot's generation is.
    if (_throwers.empty() || !walls.AnswersFlightsAlone())
        return bytes;
    ByteWriter out(bytes);
    out << walls.Generation() << &_rig << _held << &_config;
    out << _config.RigidbodiesMaxDistance << _config.MaxForce << _config.BoosterForceModifier
        << _config.YardstickForceModifier;
    out << _model.Gravity << _model.StepSeconds << _model.MaxBallsDistance << _model.JointIntact
        << _model.JointOnLeft << _model.Spring << _model.Damper << _model.MinDistance << _model.MaxDistance
        << _model.Winds.size();
    for (const WindZone& wind : _model.Winds)
        out << wind.Min << wind.Max << wind.Force;
    out << _state << _finishOpens << _higher << _steps << _finishFloor << _throwers.size();
    for (const Thrower& t : _throwers)
        out << t.Ball << t.AnchorBody << t.Index << t.Anchor << t.PlaneZ << t.Longest << t.AnchorArea
            << t.Booster << t.Finish << t.BallState << t.AnchorState << t.Ball->Mass << t.AnchorBody->Mass;
    return bytes;
}

ThrowPlan ClimbSearch::Plan(ClimbMemo& memo)
{
    std::vector<std::uint8_t> inputs = Inputs();
    if (!inputs.empty() && inputs == memo.Inputs && memo.Plan.Ball.Get() == memo.Ball &&
        memo.Plan.TargetBall.Get() == memo.TargetBall && memo.Plan.Target.Get() == memo.Target &&
        std::all_of(memo.Asked.begin(), memo.Asked.end(),
                    [this](const ClimbMemo::OnScreen& asked)
                    { return _view.OnScreen(asked.Touch) == asked.Shown; }))
        return memo.Plan;
    const ThrowPlan plan = Plan();
    memo.Inputs = std::move(inputs);
    memo.Asked = std::move(_asked);
    memo.Plan = plan;
    memo.Ball = plan.Ball.Get();
    memo.TargetBall = plan.TargetBall.Get();
    memo.Target = plan.Target.Get();
    return plan;
}

// ---- The search ----

ThrowPlan ClimbSearch::Plan()
{
    if (_throwers.empty())
        return _best;
    // Climbs first; when there is none worth making, any wall anywhere.
    Search(true, false);
    if (!WorthMaking())
        Search(false, false);
    // Nothing on the coarse grid or near it: the whole fine grid, so that a narrow chance is not missed.
    if (!_best.Ball)
    {
        Search(true, true);
        if (!WorthMaking())
            Search(false, true);
    }
    return _best;
}

bool ClimbSearch::WorthMaking() const
{
    return _best.Ball && _best.Climb >= kWorthClimbing;
}

// A search looks only for climbs (walls from a little below the higher ball up, throws that do not aim
// down), or for any wall anywhere. The coarse pass tries every kCoarseStride-th direction with the
// longer pulls, strongest and straightest up first, so that good sticks are found early and later
// flights are cut short; the fine pass then looks around the best few coarse throws. `exhaustive` tries
// the whole fine grid instead.
void ClimbSearch::Search(bool climbsOnly, bool exhaustive)
{
    _climbsOnly = climbsOnly;
    _lowest = climbsOnly ? _higher - kClimbDrop : kNoFloor;
    _tried.assign(_throwers.size() * kAngleSteps * kPulls.size(), 0);
    const int throwers = static_cast<int>(_throwers.size());
    constexpr int kPullCount = static_cast<int>(kPulls.size());
    if (exhaustive)
    {
        for (int t = 0; t < throwers; ++t)
            for (int a = 0; a < kAngleSteps; ++a)
                for (int p = 0; p < kPullCount; ++p)
                    TryOnce(t, a, p);
        return;
    }

    std::vector<Tried> coarse;
    for (int p : kCoarsePulls)
        for (int t = 0; t < throwers; ++t)
            for (int turn = 0; turn <= kAngleSteps / 2; turn += kCoarseStride)
                for (int side : {1, -1})
                {
                    if (side < 0 && (turn == 0 || turn == kAngleSteps / 2))
                        continue;
                    if (const std::optional<Tried> tried = TryOnce(t, kAngleSteps / 4 + side * turn, p))
                        coarse.push_back(*tried);
                }
    std::stable_sort(coarse.begin(), coarse.end(),
                     [](const Tried& a, const Tried& b) { return a.Score > b.Score; });

    // Around each of the best coarse throws: the other pulls in its direction, then the directions
    // between it and its coarse neighbours with the best pull, then the pulls in the best direction.
    for (std::size_t i = 0; i < coarse.size() && i < kRefineAround; ++i)
    {
        if (coarse[i].Score <= kNoStick)
            break;
        Tried centre = coarse[i];
        const auto consider = [&](int angle, int pull)
        {
            if (const std::optional<Tried> tried = TryOnce(centre.Thrower, angle, pull);
                tried && tried->Score > centre.Score)
                centre = *tried;
        };
        for (int p = kPullCount - 1; p >= 0; --p)
            consider(coarse[i].Angle, p);
        const int pull = centre.Pull;
        for (int d = 1; d < kCoarseStride; ++d)
            for (int side : {1, -1})
                consider(coarse[i].Angle + side * d, pull);
        const int angle = centre.Angle;
        for (int p = kPullCount - 1; p >= 0; --p)
            consider(angle, p);
    }
}

std::optional<ClimbSearch::Tried> ClimbSearch::TryOnce(int thrower, int angle, int pull)
{
    angle = (angle % kAngleSteps + kAngleSteps) % kAngleSteps;
    if (_climbsOnly && std::sin(kTwoPi * static_cast<float>(angle) / kAngleSteps) < kAimsDownSine)
        return std::nullopt; // aims down
    std::uint8_t& tried =
        _tried[(static_cast<std::size_t>(thrower) * kAngleSteps + static_cast<std::size_t>(angle)) *
                   kPulls.size() +
               static_cast<std::size_t>(pull)];
    if (tried)
        return std::nullopt;
    tried = 1;
    return Tried{thrower, angle, pull, TryThrow(_throwers[static_cast<std::size_t>(thrower)], angle, pull)};
}

// ---- One throw ----

float ClimbSearch::TryThrow(const Thrower& t, int angleIndex, int pullIndex)
{
    // The finger's point and the launch the rig makes of it.
    const float angle = kTwoPi * static_cast<float>(angleIndex) / kAngleSteps;
    const glm::vec2 direction(std::cos(angle), std::sin(angle)); // the way the ball is thrown
    const float pull = t.Longest * kPulls[static_cast<std::size_t>(pullIndex)];
    if (pull < ThrowPlanner::kShortestPull)
        return kNoScore;
    const glm::vec3 touch(glm::vec2(t.Anchor) - direction * pull, t.PlaneZ);
    const bool shown = _view.OnScreen(touch);
    _asked.push_back(ClimbMemo::OnScreen{touch, shown});
    if (!shown)
        return kNoScore;
    const std::optional<Launch> launch = _planner.LaunchFor(touch, t.Anchor);
    if (!launch)
        return kNoScore;

    Rigidbody& ball = *t.Ball;
    Rigidbody& anchorBody = *t.AnchorBody;
    PredictedBall thrown = t.BallState;
    PredictedBall other = t.AnchorState;
    thrown.Position = launch->Held;
    // The rig's launch from the anchor's area; the yardstick launch flies without gravity.
    const float force = LaunchRules::LaunchImpulse(t.AnchorArea, launch->Force, _config.BoosterForceModifier,
                                                   _config.YardstickForceModifier);
    const float mass = t.Finish ? LaunchRules::kFinishMass : ball.Mass;
    if (t.Finish)
        thrown.UseGravity = false;
    thrown.InverseMass = 1.0f / mass;
    thrown.Velocity = glm::vec3(glm::vec2(launch->Direction) * force / mass, 0.0f);
    if (t.Booster)
    {
        other.InverseMass = 1.0f / anchorBody.Mass;
        other.Velocity = glm::vec3(glm::vec2(launch->Direction) * force / anchorBody.Mass, 0.0f);
    }
    PredictedBall& predictedLeft = t.Index == 0 ? thrown : other;
    PredictedBall& predictedRight = t.Index == 0 ? other : thrown;

    // Follow the flight, noting per step the wall each flying ball could be stuck on. A flight on a fixed
    // anchor under gravity alone is cut once its energy cannot lift it to a better stick than the best.
    const int flying = t.Booster ? 2 : 1;
    const WallSnapshot& walls = _planner.Snapshot();
    const glm::vec3& gravity = _model.Gravity;
    const bool boundable = flying == 1 && thrown.UseGravity && other.InverseMass == 0.0f &&
                           gravity.x == 0.0f && gravity.z == 0.0f && gravity.y < 0.0f;
    Run runs[2];
    for (int which = 0; which < flying; ++which)
    {
        _sticks[which].clear();
        if (t.Booster)
            _overWanted[which].assign(static_cast<std::size_t>(_steps), 0);
    }
    const float floorY = std::min(t.Anchor.y, launch->Held.y) - kFallDepth;
    const FlightModel::Flight flight(_model, predictedLeft, predictedRight);
    const FlightModel::HeightBound heightBound(_model, thrown, other.Position); // for a boundable flight
    for (int k = 0; k < _steps; ++k)
    {
        flight.Step(predictedLeft, predictedRight);
        for (int which = 0; which < flying; ++which)
        {
            const PredictedBall& p = which == 0 ? thrown : other;
            WallSample wall;
            if (p.Position.y >= _lowest)
                wall = walls.SampleAt(_rig, p.Position, which == 0 ? t.Index : 1 - t.Index);
            Extend(runs[which], which, k, p, wall, t.Booster);
        }
        if (k * _model.StepSeconds > kFallCheckAfter && thrown.Position.y < floorY)
            break;
        if (boundable && !runs[0].Wall)
        {
            const float top = heightBound.Top(thrown);
            float bound = top - _higher + kRunBonus * static_cast<float>(kRunBonusSteps);
            if (_finishOpens && top >= _finishFloor)
                bound += kFinishBonus;
            if (top < _lowest || bound <= _best.Score)
                break;
        }
    }
    for (int which = 0; which < flying; ++which)
        EndRun(runs[which], which);

    // Score each chance: the climb, a little for a long run, less for a late one; the finish beats all.
    float own = kNoScore;
    for (int which = 0; which < flying; ++which)
        for (const Stick& s : _sticks[which])
        {
            const float climb = s.Position.y - _higher;
            float score = climb + kRunBonus * static_cast<float>(std::min(s.Length, kRunBonusSteps)) -
                          kLatePenalty * static_cast<float>(s.Pick) * _model.StepSeconds;
            if (LaunchRules::OpensYardstick(s.Kind, _state))
                score += kFinishBonus;
            if (t.Booster && _overWanted[1 - which][static_cast<std::size_t>(s.Pick)])
                score += kBothStickBonus;
            own = std::max(own, score);
            if (score > _best.Score)
            {
                _best.Score = score;
                _best.Ball = &ball;
                _best.TouchWorld = touch;
                _best.HeldPosition = launch->Held;
                _best.Pull = launch->Pull;
                _best.LaunchSpeed = force / mass;
                _best.BothThrown = t.Booster;
                _best.TargetBall = which == 0 ? &ball : &anchorBody;
                _best.Target = s.Wall;
                _best.TargetKind = s.Kind;
                _best.PressAfter = static_cast<double>(s.Pick + 1) * _model.StepSeconds;
                _best.StickPoint = s.Position;
                _best.Climb = climb;
            }
        }
    return own;
}

// ---- Runs over a wall ----

void ClimbSearch::Extend(Run& run, int which, int step, const PredictedBall& ball, const WallSample& wall,
                         bool both)
{
    if (!wall.Wanted)
    {
        EndRun(run, which);
        return;
    }
    if (both)
        _overWanted[which][static_cast<std::size_t>(step)] = 1;
    // The inner step of a run that is highest, less a little for speed, is where the tap aims.
    const float value = ball.Position.y - kSpeedPenalty * glm::length(ball.Velocity);
    if (run.Wall == wall.Wall)
    {
        // The step before this one is now an inner step of the run.
        if (run.Last > run.Start && (run.Pick < 0 || run.LastValue > run.PickValue))
        {
            run.Pick = run.Last;
            run.PickValue = run.LastValue;
            run.PickPosition = run.LastPosition;
        }
        ++run.Length;
    }
    else
    {
        EndRun(run, which);
        run.Wall = wall.Wall;
        run.Kind = wall.Kind;
        run.Start = step;
        run.Length = 1;
        run.Pick = -1;
    }
    run.Last = step;
    run.LastValue = value;
    run.LastPosition = ball.Position;
}

void ClimbSearch::EndRun(Run& run, int which)
{
    if (run.Wall && run.Length >= kShortestRun)
        _sticks[which].push_back(Stick{run.Pick, run.PickPosition, run.Wall, run.Kind, run.Length});
    run.Wall = nullptr;
}
} // namespace tether::bot
