// The physics reference scene: static wall boxes behind the play plane (200 or 3,200: the last argument of
// each benchmark) and the two balls on their spring (one stuck, kinematic; one swinging), with the rope
// between them.
//
//   RawPhysicsStep/0/<walls>   a bare btDiscreteDynamicsWorld holding the same bodies, with the same radial
//                              spring impulse, stepped by stepSimulation(1/60, 0)
//   RawPhysicsStep/1/<walls>   the same, tuned as PhysicsWorld tunes its world (static bounds refreshed
//                              only when they move)
//   HeadlessFrame/<walls>      one World::Frame(1/60) of the scene built from our components, rope included
//   HeadlessFrameNoRope/<walls> the same frame without the rope: the physics layer's own overhead
//
// After the runs a table gives HeadlessFrame / RawPhysicsStep/1 per wall count: the goal is <= 1.3 at both,
// so that the layer's cost grows no faster than Bullet's. The rope alone is measured in RopeBench.

#include "AllocationCounter.h"
#include "BenchMain.h"
#include "engine/assets/Resources.h"
#include "engine/core/ThreadClock.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/rope/Rope.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

using namespace tether;

using bench::gAllocations; // every allocation of the program is counted (AllocationCounter.h)

namespace
{
constexpr float kStep = 1.0f / 60.0f;
constexpr int kWallColumns = 10; // rows: as many as the wall count needs
constexpr float kSpring = 60.0f;
constexpr float kDamper = 1.0f;
constexpr float kMaxDistance = 2.0f;

// Walls: a 10 x 20 grid of 1.6 x 0.8 x 1 boxes, their front faces on z = 0.5 (the balls touch them).
glm::vec3 WallPosition(int column, int row)
{
    return {-9.0f + 2.0f * column, -2.0f + 1.2f * row, 1.0f};
}
const glm::vec3 kWallSize(1.6f, 0.8f, 1.0f);
const glm::vec3 kAnchorPosition(0.0f, 8.0f, 0.0f); // the stuck ball
const glm::vec3 kSwingPosition(1.5f, 6.5f, 0.0f);  // the free ball, thrown sideways
const glm::vec3 kSwingVelocity(6.0f, 0.0f, 0.0f);

// ---- The bare Bullet world ----

struct RawScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape wallShape{btVector3(kWallSize.x, kWallSize.y, kWallSize.z) * 0.5f};
    btSphereShape ballShape{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> walls;
    std::unique_ptr<btRigidBody> anchor, swing;

    explicit RawScene(int wallCount)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int c = 0; c < kWallColumns; ++c)
            for (int r = 0; r < wallCount / kWallColumns; ++r)
            {
                const glm::vec3 p = WallPosition(c, r);
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &wallShape);
                info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
                walls.push_back(std::make_unique<btRigidBody>(info));
                world.addRigidBody(walls.back().get());
            }
        btRigidBody::btRigidBodyConstructionInfo still(0, nullptr, &ballShape);
        still.m_startWorldTransform.setOrigin(
            btVector3(kAnchorPosition.x, kAnchorPosition.y, kAnchorPosition.z));
        anchor = std::make_unique<btRigidBody>(still);
        anchor->setCollisionFlags(anchor->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        anchor->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(anchor.get());

        btVector3 inertia;
        ballShape.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo free(1.0f, nullptr, &ballShape, inertia);
        free.m_startWorldTransform.setOrigin(btVector3(kSwingPosition.x, kSwingPosition.y, kSwingPosition.z));
        swing = std::make_unique<btRigidBody>(free);
        swing->setLinearFactor(btVector3(1, 1, 0)); // the rig's frozen z and rotation
        swing->setAngularFactor(btVector3(0, 0, 0));
        swing->setLinearVelocity(btVector3(kSwingVelocity.x, kSwingVelocity.y, kSwingVelocity.z));
        world.addRigidBody(swing.get());
    }
    ~RawScene()
    {
        world.removeRigidBody(swing.get());
        world.removeRigidBody(anchor.get());
        for (auto& wall : walls)
            world.removeRigidBody(wall.get());
    }

    // The same radial spring the joint applies: implicit, outside [0, MaxDistance] only.
    void ApplySpring()
    {
        const btVector3 delta =
            anchor->getWorldTransform().getOrigin() - swing->getWorldTransform().getOrigin();
        const btScalar length = delta.length();
        if (length <= kMaxDistance)
            return;
        const btVector3 n = delta / length;
        const btVector3 predicted = swing->getLinearVelocity() + swing->getGravity() * kStep;
        const btScalar rate = -predicted.dot(n);
        const btScalar soft = kSpring * kStep + kDamper;
        const btScalar impulse =
            kStep * (kSpring * (length - kMaxDistance) + soft * rate) / (1 + kStep * soft);
        swing->activate();
        swing->applyCentralImpulse(n * impulse);
    }
};

// Allocations per iteration of the loop just run.
void CountAllocations(benchmark::State& state, long long before)
{
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}

std::map<int, double> gRawMicros, gFrameMicros; // per wall count: RawPhysicsStep/1 and HeadlessFrame

// The mean CPU microseconds of one iteration of the loop just run.
double MicrosPerIteration(double startSeconds, benchmark::State& state)
{
    return (ThreadCpuSeconds() - startSeconds) * 1e6 / static_cast<double>(state.iterations());
}

void RawPhysicsStep(benchmark::State& state)
{
    RawScene scene(static_cast<int>(state.range(1)));
    const double start = ThreadCpuSeconds();
    scene.world.setForceUpdateAllAabbs(state.range(0) == 0);
    const long long before = gAllocations.load();
    for (auto _ : state)
    {
        scene.ApplySpring();
        scene.world.stepSimulation(kStep, 0);
    }
    if (state.range(0) == 1)
        gRawMicros[static_cast<int>(state.range(1))] = MicrosPerIteration(start, state);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(scene.swing->getWorldTransform().getOrigin());
}
// Arg 0: Bullet's defaults. Arg 1: static bounds not refreshed every step, as PhysicsWorld runs it, so
// that HeadlessFrame / RawPhysicsStep/1 is the cost of our layer alone.
BENCHMARK(RawPhysicsStep)->ArgsProduct({{0, 1}, {200, 3200}})->Unit(benchmark::kMicrosecond);

// ---- The same scene through our components ----

struct EngineScene
{
    World world{1};

    EngineScene(bool withRope, int wallCount)
    {
        world.GetTime().FixedDeltaTime = kStep;
        world.GetLog().SetQuiet(true);
        GameObject& level = world.CreateObject("Level");
        for (int c = 0; c < kWallColumns; ++c)
            for (int r = 0; r < wallCount / kWallColumns; ++r)
            {
                GameObject& wall = world.CreateObject("Wall", &level.GetTransform());
                wall.GetTransform().SetPosition(WallPosition(c, r));
                wall.AddComponent<BoxCollider>().Size = kWallSize;
            }
        GameObject& rig = world.CreateObject("Rig");
        GameObject& left = world.CreateObject("BallLeft", &rig.GetTransform());
        left.GetTransform().SetPosition(kAnchorPosition);
        left.AddComponent<SphereCollider>();
        Rigidbody& anchor = left.AddComponent<Rigidbody>();
        anchor.IsKinematic = true;
        GameObject& right = world.CreateObject("BallRight", &rig.GetTransform());
        right.GetTransform().SetPosition(kSwingPosition);
        right.AddComponent<SphereCollider>();
        Rigidbody& swing = right.AddComponent<Rigidbody>();
        swing.Constraints = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;
        swing.AngularDrag = 0.0f;
        swing.SetVelocity(kSwingVelocity);
        SpringJoint& spring = right.AddComponent<SpringJoint>();
        spring.ConnectedBody = anchor;
        spring.AutoConfigureConnectedAnchor = false;
        spring.Spring = kSpring;
        spring.Damper = kDamper;
        spring.MaxDistance = kMaxDistance;
        if (withRope)
        {
            Rope& rope = world.CreateObject("Rope").AddComponent<Rope>();
            rope.RestLength = kMaxDistance;
            rope.StartEnd = left.GetTransform();
            rope.EndEnd = right.GetTransform();
        }
        world.Frame(kStep); // builds the Bullet objects and runs the Starts
    }
};

void HeadlessFrame(benchmark::State& state)
{
    EngineScene scene(true, static_cast<int>(state.range(0)));
    const long long before = gAllocations.load();
    const double start = ThreadCpuSeconds();
    for (auto _ : state)
        scene.world.Frame(kStep);
    gFrameMicros[static_cast<int>(state.range(0))] = MicrosPerIteration(start, state);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(scene.world.Find("Rig/BallRight")->GetTransform().Position());
}
BENCHMARK(HeadlessFrame)->Arg(200)->Arg(3200)->Unit(benchmark::kMicrosecond);

void HeadlessFrameNoRope(benchmark::State& state)
{
    EngineScene scene(false, static_cast<int>(state.range(0)));
    const long long before = gAllocations.load();
    for (auto _ : state)
        scene.world.Frame(kStep);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(scene.world.Find("Rig/BallRight")->GetTransform().Position());
}
BENCHMARK(HeadlessFrameNoRope)->Arg(200)->Arg(3200)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    Resources::SetDefaultRoot(TETHER_ASSETS_DIR); // the layer names and collision matrix
    if (!tether::bench::RunBenchmarks(argc, argv))
        return 1;

    if (!gFrameMicros.empty())
        std::printf("\nwalls  frame (us)  raw step (us)  frame / raw step (goal <= 1.3)\n");
    for (const auto& [walls, frame] : gFrameMicros)
        if (const auto raw = gRawMicros.find(walls); raw != gRawMicros.end() && raw->second > 0)
            std::printf("%5d  %10.2f  %13.2f  %8.2f\n", walls, frame, raw->second, frame / raw->second);
    return 0;
}
