// Headless autoplay of the authored levels, in process, each run wired as the executable wires
// `tether --headless --autoplay --levels 1` (World, storage, the bot as the input source, the main scene,
// the headless loop, the quit that saves):
//
//   AutoplayLevels               every authored level in turn from an empty data directory in one run,
//                                as `tether --headless --autoplay --levels N` plays them: frames per wall
//                                second and the speed as a multiple of real time (a frame is 1/60 s);
//                                world set-up (also given alone), loading and the quit included.
//                                Goal: >= 1000x.
//   PlayedFrame/<level>/<bot>    the mean cost of one frame while the level is played (Gameplay and
//                                Yardstick), in CPU time of this thread; the authored levels and two
//                                generated ones (the first and level 30, from the run's seed). bot 1: the bot
//                                plans and plays; bot 0: the bot's recorded pointer replayed, the game's own
//                                frame.
//   RawLevelStep/<level>         one bare Bullet step of a snapshot of the same level: a
//                                btDiscreteDynamicsWorld holding copies of the level's collision objects,
//                                taken on the first frame of play that has a free ball, with the rig's
//                                spring applied as the physics benchmark applies it, tuned as the physics
//                                world is tuned, stepped over and over (CPU time of this thread).
//
// After the runs a table gives, per level, the played frame over the raw Bullet step of that same play
// (goal <= 1.3): the time inside stepSimulation per step, from further plays of the replay with that step
// timed on the monotonic clock, so the very states the frames stepped, shattered pieces and all. The ratio is
// taken within each of those plays (frame and step both less the cost of the two clock reads around each
// step, measured alone), its median given, beside the frame and the step of those plays (the first frame
// column is PlayedFrame/<level>/0's, in thread CPU time and without clock reads). Beside them, the frame over
// RawLevelStep's snapshot step, which sees one moment of the level (its ball swinging free, no pieces) and so
// under-counts Bullet wherever play is busier than that moment. Then a line with the autoplay speed beside
// its goal.
//
// The bot and the headless run come from the executable's library (tether_app).

#include "BenchMain.h"
#include "FrameTimes.h"
#include "app/Autoplay.h"
#include "app/HeadlessRun.h"
#include "app/bot/AutoplayBot.h"
#include "engine/assets/Resources.h"
#include "engine/core/ThreadClock.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ReplayInput.h"
#include "engine/physics/PhysicsInternal.h" // the Bullet world behind PhysicsWorld, read to copy it
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Storage.h"
#include "engine/rope/RopeSystem.h"
#include "game/GameTypes.h"
#include "game/core/Encryptor.h"
#include "game/core/GameManager.h"
#include "game/core/LevelsConfiguration.h"
#include "game/core/PlayerProgress.h"
#include "game/player/InputManager.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace tether;

namespace
{
namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 1;
constexpr std::int64_t kFrameCap = 36000; // ten minutes of game time: a level the bot cannot win still ends
constexpr double kFramesPerSecond = 60.0;
constexpr float kStep = kHeadlessFrameSeconds;

int AuthoredLevels()
{
    World probe; // reads the configuration from the default assets root
    const LevelsConfiguration* levels = LevelsConfiguration::Instance(probe);
    return levels ? static_cast<int>(levels->AllLevels.size()) : 0;
}

// ---- Data directories ----

fs::path ScratchDirectory(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / fmt::format("tether-bench-{}-{}", ::getpid(), name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A data directory whose save is at progress `level` (0: the first level), as a player's would be.
void WriteSaveAt(const fs::path& data, int level)
{
    fs::remove_all(data);
    fs::create_directories(data);
    PlayerProgress progress;
    progress.Level = level;
    std::ofstream(data / "qvpp", std::ios::binary) << Encryptor::EncryptBase64(progress.ToJson());
}

// ---- One run, as the executable sets it up ----

struct GameRun
{
    World world{kSeed};
    FrameHooks hooks;
    GameManager* game = nullptr;

    // bot: the autoplay bot drives the pointer; otherwise `replay` does (may be null: no input).
    GameRun(const fs::path& data, bool bot, std::unique_ptr<InputSource> replay = nullptr)
    {
        Log& log = world.GetLog();
        log.SetKeepLines(false);
        log.SetQuiet(true);
        world.GetSystem<Storage>().SetDataDirectory(data);
        world.GetSystem<RopeSystem>().SetParticlesRead(false); // headless, no state hashes
        if (replay)
            world.GetSystem<Input>().SetSource(std::move(replay));
        RunOptions options;
        options.Autoplay = bot;
        options.Levels = 1;
        std::string error;
        if (!MakeAutoplayHooks(world, options, hooks, error))
            std::fprintf(stderr, "autoplay bench: %s\n", error.c_str());
        Resources::LoadScene(world, "main");
    }

    GameState State()
    {
        if (!game)
            game = world.FindObjectOfType<GameManager>();
        return game ? game->GetGameState() : GameState::SplashScreen;
    }
    bool Won() { return hooks.ShouldStop && hooks.ShouldStop(); }
};

// ---- AutoplayLevels ----

double gAutoplayRealTimes = 0.0; // AutoplayLevels: game seconds played per wall second, set-up included

// `tether --headless --autoplay --levels N` for the N authored levels, in process: from an empty data
// directory, one World and the main scene once, then the bot wins level after level (the win panel's
// continue button, the next level's loading and menu included) until all N are won, then the quit that
// saves and the World's end. The set-up (World, storage, bot, main scene) is in the time and is also given
// on its own, as is the CPU time of the bot's own turns (its planning).
void AutoplayLevels(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // The executable's bot as the pointer's source, with the thread CPU time it takes.
    struct TimedBot final : InputSource
    {
        bot::AutoplayBot bot;
        double& seconds;
        TimedBot(World& world, double& total) : bot(world), seconds(total) {}
        PointerFrame Next(std::int64_t frame) override
        {
            const double start = ThreadCpuSeconds();
            const PointerFrame pointer = bot.Next(frame);
            seconds += ThreadCpuSeconds() - start;
            return pointer;
        }
    };
    const int levels = AuthoredLevels();
    const fs::path data = ScratchDirectory("all") / "data";
    std::int64_t frames = 0;
    double setUpSeconds = 0.0, wallSeconds = 0.0, botSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(data);
        fs::create_directories(data);
        state.ResumeTiming();
        const auto start = Clock::now();
        bool won = false;
        {
            GameRun run(data, false);
            run.world.GetSystem<Input>().SetSource(std::make_unique<TimedBot>(run.world, botSeconds));
            const std::function<bool()> allWon = bot::StopAfterWins(run.world, levels);
            setUpSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            HeadlessOptions options;
            options.MaxFrames = kFrameCap * levels;
            options.ShouldStop = allWon;
            frames += RunHeadless(run.world, options);
            won = allWon();
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!won)
        {
            state.SkipWithError(fmt::format("the bot did not win all {} levels", levels).c_str());
            return;
        }
    }
    gAutoplayRealTimes = static_cast<double>(frames) / kFramesPerSecond / wallSeconds;
    const double runs = static_cast<double>(state.iterations());
    state.counters["levels"] = levels;
    state.counters["setup_ms"] = setUpSeconds * 1e3 / runs; // World, storage, bot and main scene, once
    state.counters["bot_ms"] = botSeconds * 1e3 / runs;     // the bot's turns, planning included
    state.counters["frames_per_run"] = static_cast<double>(frames) / runs;
    state.counters["fps"] = static_cast<double>(frames) / wallSeconds;
    state.counters["x_realtime"] = gAutoplayRealTimes;
}
BENCHMARK(AutoplayLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- PlayedFrame ----

// The pointer the bot gave a won run of `level`, as replay text; "" when the bot did not win.
const std::string& BotInput(int level)
{
    static std::map<int, std::string> recorded;
    if (auto found = recorded.find(level); found != recorded.end())
        return found->second;
    const fs::path data = ScratchDirectory(fmt::format("record-{}", level)) / "data";
    WriteSaveAt(data, level);
    // Format version 1: pointer lines only, as every frame here is a fixed 1/60 s.
    std::string text = fmt::format("{} 1\n", kReplayMagic);
    {
        GameRun run(data, true);
        run.world.GetSystem<Input>().SetObserver([&text](std::int64_t frame, const PointerFrame& pointer)
                                                 { text += FormatReplayLine(frame, pointer) + "\n"; });
        HeadlessOptions options;
        options.MaxFrames = kFrameCap;
        options.ShouldStop = run.hooks.ShouldStop;
        RunHeadless(run.world, options);
        if (!run.Won())
            text.clear();
    }
    fs::remove_all(data.parent_path());
    return recorded[level] = text;
}

struct Measured
{
    double frameMicros = 0.0;
    double rawMicros = 0.0;
    double bulletMicros = 0.0;     // Bullet's own step inside the played frames, per step
    double timedFrameMicros = 0.0; // the frame in those same plays
    double ratio = 0.0;            // frame over step, within each timed play (their median)
};
std::map<int, Measured> gMeasured;

// One play of a level from its save: CPU seconds of this thread from the first Gameplay frame to the win,
// the frames in that span, and (with timeBullet) the part of those seconds spent in Bullet's step. With
// timeBullet both are read off the monotonic clock instead: a system call around every step (the thread
// clock's) slows what follows it, frame and step alike, by more than the call itself.
struct PlayedSpan
{
    bool won = false;
    double seconds = 0.0;
    std::int64_t frames = 0;
    double bulletSeconds = 0.0;
    std::int64_t bulletSteps = 0;
};

PlayedSpan PlayLevel(const fs::path& data, int level, bool bot, const std::string& input, bool timeBullet,
                     std::string& error)
{
    PlayedSpan span;
    WriteSaveAt(data, level);
    std::unique_ptr<InputSource> replay;
    if (!bot)
    {
        replay = ReplayInput::Parse(input, "bot input", error);
        if (!replay)
            return span;
    }
    GameRun run(data, bot, std::move(replay));
    PhysicsState& physics = run.world.GetSystem<PhysicsWorld>().State();
    // Play runs from the first Gameplay frame to the win without a break (Gameplay, then Yardstick).
    double playStart = -1.0;
    for (std::int64_t frame = 0; frame < kFrameCap && !run.Won(); ++frame)
    {
        if (playStart < 0 && run.State() == GameState::Gameplay)
        {
            playStart = timeBullet ? MonotonicSeconds() : ThreadCpuSeconds();
            physics.timeBulletSteps = timeBullet;
        }
        run.world.Frame(kStep);
        if (playStart >= 0)
            ++span.frames;
    }
    span.won = run.Won() && playStart >= 0;
    if (!span.won)
        error = "the level was not won";
    span.seconds = (timeBullet ? MonotonicSeconds() : ThreadCpuSeconds()) - playStart;
    span.bulletSeconds = physics.bulletStepSeconds;
    span.bulletSteps = physics.bulletSteps;
    return span;
}

// What one pair of clock reads around a step adds to the step's time by itself (tens of nanoseconds for the
// monotonic clock): the median of batches of empty pairs timed as the step is.
double ClockPairSeconds()
{
    constexpr int kBatches = 15;
    constexpr int kPairs = 2000;
    std::vector<double> means;
    for (int batch = 0; batch < kBatches; ++batch)
    {
        double inside = 0.0;
        for (int pair = 0; pair < kPairs; ++pair)
        {
            const double start = MonotonicSeconds();
            inside += MonotonicSeconds() - start;
        }
        means.push_back(inside / kPairs);
    }
    return Percentile(means, 0.5);
}

void PlayedFrame(benchmark::State& state, int level, bool bot)
{
    const std::string& input = BotInput(level);
    if (input.empty())
    {
        state.SkipWithError("the bot does not win this level");
        return;
    }
    const fs::path data = ScratchDirectory(fmt::format("played-{}", level)) / "data";
    double seconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        std::string error;
        const PlayedSpan span = PlayLevel(data, level, bot, input, false, error);
        if (!span.won)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(span.seconds);
        seconds += span.seconds;
        frames += span.frames;
    }
    const double micros = seconds * 1e6 / static_cast<double>(frames);
    state.counters["frame_us"] = micros;
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    if (!bot)
    {
        // Bullet's share, from further plays of the same replay with its step timed: in each, the frame and
        // the step, both less what the clock reads around each step add by themselves, and their ratio
        // within that one play (a shared machine's speed changes between plays, not within one); the
        // median of a few.
        constexpr int kTimedPlays = 5;
        const double clock = ClockPairSeconds();
        std::vector<double> frames, steps, ratios;
        for (int play = 0; play < kTimedPlays; ++play)
        {
            std::string error;
            const PlayedSpan span = PlayLevel(data, level, bot, input, true, error);
            if (!span.won || span.bulletSteps == 0)
                continue;
            const double readings = clock * static_cast<double>(span.bulletSteps);
            const double step = (span.bulletSeconds - readings) / static_cast<double>(span.bulletSteps);
            const double frame = (span.seconds - readings) / static_cast<double>(span.frames);
            frames.push_back(frame * 1e6);
            steps.push_back(step * 1e6);
            ratios.push_back(frame / step);
        }
        const double bulletMicros = Percentile(steps, 0.5);
        state.counters["bullet_us"] = bulletMicros;
        state.counters["clock_pair_us"] = clock * 1e6;
        gMeasured[level].timedFrameMicros = Percentile(frames, 0.5);
        gMeasured[level].ratio = Percentile(ratios, 0.5);
        gMeasured[level].frameMicros = micros;
        gMeasured[level].bulletMicros = bulletMicros;
    }
    fs::remove_all(data.parent_path());
}

// ---- RawLevelStep ----

// Copies of a level's Bullet objects in a bare world of their own, the same shapes, poses, velocities,
// flags, groups and pair filter, with the rig's spring.
struct RawLevel
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btRigidBody* anchor = nullptr; // the spring's two ends
    btRigidBody* swing = nullptr;
    float spring = 0.0f, damper = 0.0f, maxDistance = 0.0f;
    int bodies = 0;

    RawLevel(PhysicsState& game, SpringJoint& joint)
    {
        btDiscreteDynamicsWorld& from = *game.dynamics;
        world.setGravity(from.getGravity());
        world.getPairCache()->setOverlapFilterCallback(&game.filter);
        world.setForceUpdateAllAabbs(false);
        std::map<const btCollisionObject*, btRigidBody*> copies;
        for (int i = 0; i < from.getNumCollisionObjects(); ++i)
        {
            btCollisionObject* original = from.getCollisionObjectArray()[i];
            const btBroadphaseProxy* proxy = original->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
            const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
            std::unique_ptr<btCollisionObject> copy;
            if (const btRigidBody* body = btRigidBody::upcast(original))
            {
                const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
                btRigidBody::btRigidBodyConstructionInfo info(
                    mass, nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()),
                    body->getLocalInertia());
                info.m_startWorldTransform = body->getWorldTransform();
                info.m_linearDamping = body->getLinearDamping();
                info.m_angularDamping = body->getAngularDamping();
                info.m_friction = body->getFriction();
                info.m_restitution = body->getRestitution();
                auto rigid = std::make_unique<btRigidBody>(info);
                rigid->setCollisionFlags(body->getCollisionFlags());
                rigid->setLinearFactor(body->getLinearFactor());
                rigid->setAngularFactor(body->getAngularFactor());
                rigid->setLinearVelocity(body->getLinearVelocity());
                rigid->setAngularVelocity(body->getAngularVelocity());
                rigid->setUserIndex3(body->getUserIndex3());
                world.addRigidBody(rigid.get(), group, mask);
                rigid->setGravity(body->getGravity());
                rigid->forceActivationState(body->getActivationState());
                copies[original] = rigid.get();
                ++bodies;
                copy = std::move(rigid);
            }
            else
            {
                copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(original->getCollisionShape()));
                copy->setWorldTransform(original->getWorldTransform());
                copy->setCollisionFlags(original->getCollisionFlags());
                copy->setUserIndex3(original->getUserIndex3());
                world.addCollisionObject(copy.get(), group, mask);
            }
            objects.push_back(std::move(copy));
        }
        const BodySlot* own = game.SlotOf(*joint.GetGameObject().GetComponent<Rigidbody>());
        const BodySlot* other = joint.ConnectedBody ? game.SlotOf(*joint.ConnectedBody) : nullptr;
        if (own && other)
        {
            swing = copies[own->body.get()];
            anchor = copies[other->body.get()];
            if (swing && swing->getInvMass() == 0) // the joint's own ball is the stuck one
                std::swap(swing, anchor);
        }
        spring = joint.Spring;
        damper = joint.Damper;
        maxDistance = joint.MaxDistance;
    }
    ~RawLevel()
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        {
            if (btRigidBody* body = btRigidBody::upcast(it->get()))
                world.removeRigidBody(body);
            else
                world.removeCollisionObject(it->get());
        }
    }

    // The radial spring of the rig, beyond MaxDistance only, as the physics benchmark applies it.
    void ApplySpring()
    {
        if (!anchor || !swing || swing->getInvMass() == 0)
            return;
        const btVector3 delta =
            anchor->getWorldTransform().getOrigin() - swing->getWorldTransform().getOrigin();
        const btScalar length = delta.length();
        if (length <= maxDistance)
            return;
        const btVector3 n = delta / length;
        const btVector3 predicted = swing->getLinearVelocity() + swing->getGravity() * kStep;
        const btScalar rate = -predicted.dot(n);
        const btScalar soft = spring * kStep + damper;
        const btScalar impulse = kStep * (spring * (length - maxDistance) + soft * rate) / (1 + kStep * soft);
        swing->activate();
        swing->applyCentralImpulse(n * impulse);
    }
};

// The rig's spring joint when one ball is stuck (kinematic) and the other free; null otherwise.
SpringJoint* RigSpringWithFreeBall(World& world)
{
    const InputManager* rig = InputManager::instance(world).Get();
    if (!rig || !rig->RigidbodyLeft || !rig->RigidbodyRight)
        return nullptr;
    if (rig->RigidbodyLeft->IsKinematic == rig->RigidbodyRight->IsKinematic)
        return nullptr;
    for (const Rigidbody* ball : {rig->RigidbodyLeft.Get(), rig->RigidbodyRight.Get()})
        if (SpringJoint* joint = ball->GetGameObject().GetComponent<SpringJoint>())
            return joint;
    return nullptr;
}

void RawLevelStep(benchmark::State& state, int level)
{
    const std::string& input = BotInput(level);
    if (input.empty())
    {
        state.SkipWithError("the bot does not win this level");
        return;
    }
    const fs::path data = ScratchDirectory(fmt::format("raw-{}", level)) / "data";
    WriteSaveAt(data, level);
    std::string error;
    std::unique_ptr<InputSource> replay = ReplayInput::Parse(input, "bot input", error);
    if (!replay)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    GameRun run(data, false, std::move(replay));
    SpringJoint* joint = nullptr;
    for (std::int64_t frame = 0; frame < kFrameCap && !joint; ++frame)
    {
        run.world.Frame(kStep);
        if (run.State() == GameState::Gameplay)
            joint = RigSpringWithFreeBall(run.world);
    }
    if (!joint)
    {
        state.SkipWithError("no free ball in play");
        return;
    }
    RawLevel raw(run.world.GetSystem<PhysicsWorld>().State(), *joint);
    const double start = ThreadCpuSeconds();
    for (auto _ : state)
    {
        raw.ApplySpring();
        raw.world.stepSimulation(kStep, 0);
    }
    const double micros = (ThreadCpuSeconds() - start) * 1e6;
    state.counters["objects"] = static_cast<double>(raw.objects.size());
    state.counters["bodies"] = raw.bodies;
    gMeasured[level].rawMicros = micros / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(raw.world.getNumCollisionObjects());
    fs::remove_all(data.parent_path());
}

void RegisterPerLevel()
{
    std::vector<int> levels;
    for (int level = 0; level < AuthoredLevels(); ++level)
        levels.push_back(level);
    // Generated levels: the first after the authored list, and level 30.
    levels.push_back(AuthoredLevels());
    if (AuthoredLevels() < 29)
        levels.push_back(29);
    for (const int level : levels)
    {
        for (const bool bot : {true, false})
            benchmark::RegisterBenchmark(fmt::format("PlayedFrame/{}/{}", level + 1, bot ? 1 : 0).c_str(),
                                         [level, bot](benchmark::State& state)
                                         { PlayedFrame(state, level, bot); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(fmt::format("RawLevelStep/{}", level + 1).c_str(),
                                     [level](benchmark::State& state) { RawLevelStep(state, level); })
            ->Unit(benchmark::kMicrosecond);
    }
}
} // namespace

int main(int argc, char** argv)
{
    RegisterAllTypes();
    Resources::SetDefaultRoot(TETHER_ASSETS_DIR);
    {
        World probe(kSeed); // loads the configurations the level count comes from
        probe.GetLog().SetQuiet(true);
        Resources::LoadScene(probe, "main");
    }
    RegisterPerLevel();
    if (!tether::bench::RunBenchmarks(argc, argv))
        return 1;

    // The goal's ratio is over Bullet's step in the very states the frames stepped; the snapshot's ratio
    // beside it is the older, looser figure (see the file's head).
    if (!gMeasured.empty())
        std::printf("\n%5s  %10s  %26s  %24s  %34s  %18s  %21s\n", "level", "frame (us)",
                    "frame in timed plays (us)", "Bullet step in play (us)",
                    "frame / Bullet step (goal <= 1.3)", "snapshot step (us)", "frame / snapshot step");
    for (const auto& [level, measured] : gMeasured)
        if (measured.frameMicros > 0 && measured.ratio > 0)
            std::printf("%5d  %10.2f  %26.2f  %24.2f  %34.2f  %18.2f  %21.2f\n", level + 1,
                        measured.frameMicros, measured.timedFrameMicros, measured.bulletMicros,
                        measured.ratio, measured.rawMicros,
                        measured.rawMicros > 0 ? measured.frameMicros / measured.rawMicros : 0.0);
    if (gAutoplayRealTimes > 0)
        std::printf("\nheadless autoplay of the authored levels: %.0f x real time (goal >= 1000)\n",
                    gAutoplayRealTimes);
    return 0;
}
