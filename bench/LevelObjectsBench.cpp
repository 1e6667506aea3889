// Level objects under load: ten blocks shattering at once (40 hull pieces flying and tumbling) and two
// fans each blowing a ball, in front of a wall of static boxes.
//
//   RawObjectsStep      a bare btDiscreteDynamicsWorld with the same bodies (pieces as convex hulls, the
//                       balls, the walls) and trigger volumes (ghost objects), stepped by
//                       stepSimulation(1/60, 0)
//   ObjectsFrame        one World::Frame(1/60) of the scene built from our components: the blocks'
//                       triggers and DestroyableObstacle, the look-ahead, the fans and their triggers
//   ObjectsWindowedFrame the same scene drawn offscreen at 540x960 (software GL under Mesa), every block
//                       with its seams and particle burst, re-shattered every two seconds; p50 / p99
//
// Both scenes are built afresh every kRebuildFrames frames (outside the timing), so the pieces are always
// in flight. Goals: ObjectsFrame <= 1.3 x RawObjectsStep; windowed p99 <= 8 ms.

#include "FrameTimes.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/gl/WindowedRun.h"
#include "game/GameTypes.h"
#include "game/core/NameTables.h"
#include "game/objects/DestroyableObstacle.h"
#include "game/objects/DestroyableObstacleHelper.h"
#include "game/objects/FanController.h"
#include "game/objects/ShatterEffect.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace tether;

namespace
{
// Both scenes advance by this step: the bare world passes it to stepSimulation, and ObjectsScene
// uses it both as FixedDeltaTime and as the frame length, so that one frame is compared with one
// physics step.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBlocks = 10;
// At 60 steps a second, 120 frames are two seconds of flight before the scene is replaced.
constexpr int kRebuildFrames = 120;
constexpr float kPiece = 0.3f;     // half the block's edge: each piece is 0.6 x 0.6 x 1.2
constexpr float kPieceMass = 0.2f; // as the levels author them
const glm::vec3 kWallSize(7.0f, 4.0f, 1.0f);

// Five columns by two rows, filled row by row; the integer division picks the row. i = 7 gives
// column 2, row 1, so (0, 5, 0). The columns are 1.2 apart, exactly a block's width, so neighbours
// touch.
glm::vec3 BlockCenter(int i)
{
    return {-2.4f + 1.2f * static_cast<float>(i % 5), 3.0f + 2.0f * static_cast<float>(i / 5), 0.0f};
}
// Bit 0 of p picks the sign of x and bit 1 the sign of y: p = 2 gives (-0.3, 0.3, 0). z stays 0
// because each piece spans the block's whole depth.
glm::vec3 PieceOffset(int p)
{
    return {p & 1 ? kPiece : -kPiece, p & 2 ? kPiece : -kPiece, 0.0f};
}
// The spacing equals the wall height, so rows 0 to 2 form one unbroken wall from y = -2 to 10. Its
// front face is at z = 0.4, which a ball of radius 0.35 held at z = 0 just clears.
glm::vec3 WallCenter(int row)
{
    return {0.0f, 4.0f * static_cast<float>(row), 0.9f};
}
// The fan volumes are 2 high, so they cover y 0 to 2 and 7 to 9 and leave the block rows, y 2.4 to
// 5.6, between them.
glm::vec3 FanCenter(int i)
{
    return {0.0f, 1.0f + 7.0f * static_cast<float>(i), 0.0f};
}

// ---- The bare Bullet world ----

struct RawScene
{
    // Bullet's default set-up, members in creation order.
    btDbvtBroadphase broadphase;
    btDefaultCollisionConfiguration configuration;
    btSequentialImpulseConstraintSolver solver;
    // The dispatcher keeps the address of the configuration, and the world below keeps the
    // addresses of all four parts. They must stay declared before their users, since members are
    // destroyed in reverse order.
    btCollisionDispatcher dispatcher{&configuration};
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet box shapes take half extents, hence the halves here. The trigger shapes below follow
    // the same rule: 0.6 each way for the 1.2 cube of a block, and 3.5 x 1 x 1 for a fan's 7 x 2 x
    // 2.
    btBoxShape wallShape{btVector3(0.5f * kWallSize.x, 0.5f * kWallSize.y, 0.5f * kWallSize.z)};
    btConvexHullShape pieceShape;
    btSphereShape ballShape{0.35f};
    btBoxShape blockTriggerShape{btVector3(2 * kPiece, 2 * kPiece, 2 * kPiece)};
    btBoxShape fanTriggerShape{btVector3(3.5f, 1.0f, 1.0f)};
    // Bullet tells ghost objects about their overlaps only through this callback; without it the
    // triggers would keep no pair lists and the bare world would do less work than the engine's
    // scene.
    btGhostPairCallback ghostPairs;
    // The order of creation matters: 0 to 2 are the walls, 3 to 42 the pieces, 43 and 44 the
    // balls. RawObjectsStep finds the balls by index. The world holds only raw pointers to these
    // bodies.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> triggers; // the blocks' and the fans' volumes

    RawScene()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        for (int i = 0; i < kBlocks; ++i)
            AddTrigger(&blockTriggerShape, BlockCenter(i));
        for (int i = 0; i < 2; ++i)
            AddTrigger(&fanTriggerShape, FanCenter(i));
        // The three bits of corner choose the signs of x, y and z, so 0 to 7 give all eight
        // corners: 5 gives (0.3, -0.3, 0.6). The hull must be filled before the pieces are added,
        // because Add computes their inertia from it.
        for (int corner = 0; corner < 8; ++corner)
            pieceShape.addPoint(btVector3(corner & 1 ? kPiece : -kPiece, corner & 2 ? kPiece : -kPiece,
                                          corner & 4 ? 2 * kPiece : -2 * kPiece));
        for (int row = 0; row < 3; ++row)
            Add(&wallShape, 0.0f, WallCenter(row));
        for (int i = 0; i < kBlocks; ++i)
            for (int p = 0; p < 4; ++p)
                Add(&pieceShape, kPieceMass, BlockCenter(i) + PieceOffset(p));
        for (int i = 0; i < 2; ++i)
        {
            btRigidBody& ball = Add(&ballShape, 1.0f, FanCenter(i));
            // This has to follow Add: addRigidBody gives a dynamic body the world's gravity and
            // would overwrite a value set earlier.
            ball.setGravity(btVector3(0, 0, 0));
            // Motion along z and all rotation are blocked, matching the constraints AddFan puts on
            // the engine's balls.
            ball.setLinearFactor(btVector3(1, 1, 0));
            ball.setAngularFactor(btVector3(0, 0, 0));
        }
    }
    // The destructor's body runs before any member is destroyed, so everything is unregistered
    // while the world, bodies and triggers still exist.
    ~RawScene()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        for (auto& trigger : triggers)
            world.removeCollisionObject(trigger.get());
    }

    void AddTrigger(btCollisionShape* shape, const glm::vec3& at)
    {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(shape);
        // A trigger reports overlaps but pushes nothing.
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(at.x, at.y, at.z));
        ghost->setWorldTransform(pose);
        // The mask accepts every group except other triggers, so overlapping trigger volumes never
        // pair with one another.
        world.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger);
        triggers.push_back(std::move(ghost));
    }

    // A mass of 0 makes a static body, for which the inertia stays zero. The returned reference
    // survives later additions: when the vector grows it moves the owning pointers, not the
    // bodies.
    btRigidBody& Add(btCollisionShape* shape, float mass, const glm::vec3& at)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }
};

void RawObjectsStep(benchmark::State& state)
{
    auto scene = std::make_unique<RawScene>();
    int frame = 0;
    for (auto _ : state)
    {
        // The counter is raised before the test, so the first rebuild comes on the 120th iteration
        // and not on the first, where the scene is already new.
        if (++frame % kRebuildFrames == 0)
        {
            state.PauseTiming();
            scene = std::make_unique<RawScene>();
            state.ResumeTiming();
        }
        // The index skips 3 walls and 40 pieces, reaching bodies 43 and 44. stepSimulation clears
        // the applied forces when it ends, so the wind must be applied again before each step.
        for (int i = 0; i < 2; ++i) // the wind on each ball
            scene->bodies[3 + 4 * kBlocks + i]->applyCentralForce(btVector3(-2.0f, 0, 0));
        // With zero substeps allowed, Bullet takes a single step of exactly kStep, with no time
        // accumulated or interpolated.
        scene->world.stepSimulation(kStep, 0);
    }
    benchmark::DoNotOptimize(scene->bodies.back()->getWorldTransform().getOrigin());
}
BENCHMARK(RawObjectsStep)->Unit(benchmark::kMicrosecond);

// ---- The same scene through our components ----

MeshRenderer& AddLook(World& world, Transform& parent, MeshShape shape, const glm::vec3& scale,
                      const glm::vec4& color)
{
    // The look gets a child object of its own, so its scale does not touch the parent's transform,
    // where the collider sits.
    GameObject& look = world.CreateObject("Look", &parent);
    look.GetTransform().SetLocalScale(scale);
    MeshRenderer& renderer = look.AddComponent<MeshRenderer>();
    renderer.Mesh = shape;
    renderer.SetMaterialColor(color);
    return renderer;
}

// Builds the block from inert objects and activates the root only at the end, once the trigger,
// the pieces and any burst are in place and configured.
DestroyableObstacle& AddBlock(World& world, const glm::vec3& center, bool drawn)
{
    const int crushBlock = LayerMask::NameToLayer(world, game::Layers::CRUSH_BLOCK);
    GameObject& root = world.CreateInertObject("Block");
    root.SetLayer(crushBlock);
    root.GetTransform().SetPosition(center);
    BoxCollider& trigger = root.AddComponent<BoxCollider>();
    // The edge is 1.2, enclosing the two by two pieces of 0.6 and matching blockTriggerShape in
    // the bare world.
    trigger.Size = glm::vec3(4 * kPiece);
    trigger.IsTrigger = true;
    DestroyableObstacle& block = root.AddComponent<DestroyableObstacle>();
    for (int p = 0; p < 4; ++p)
    {
        GameObject& piece = world.CreateInertObject("Piece", &root.GetTransform());
        piece.SetLayer(crushBlock);
        piece.GetTransform().SetLocalPosition(PieceOffset(p));
        Rigidbody& body = piece.AddComponent<Rigidbody>();
        body.Mass = kPieceMass;
        // Until the block is shattered its pieces are held as kinematic bodies with their hulls
        // disabled, so the root's trigger is the only enabled collider.
        body.IsKinematic = true;
        ConvexCollider& hull = piece.AddComponent<ConvexCollider>();
        // The same eight corners as the bare world's pieceShape; change both together or the two
        // benchmarks no longer compare like with like.
        for (int corner = 0; corner < 8; ++corner)
            hull.Points.emplace_back(corner & 1 ? kPiece : -kPiece, corner & 2 ? kPiece : -kPiece,
                                     corner & 4 ? 2 * kPiece : -2 * kPiece);
        hull.SetEnabled(false);
        // Drawn at 0.57 x 0.57 x 1.17, slightly smaller than the 0.6 x 0.6 x 1.2 hull, which
        // leaves the visible seams.
        if (drawn)
            AddLook(world, piece.GetTransform(), MeshShape::Box,
                    glm::vec3(1.9f * kPiece, 1.9f * kPiece, 3.9f * kPiece), {0.55f, 0.62f, 0.72f, 1.0f});
    }
    block.GetRigidbodies();
    if (drawn)
    {
        // Only the drawn scene has a burst, so ObjectsFrame includes no particle cost.
        GameObject& burst = world.CreateInertObject("Burst", &root.GetTransform());
        burst.SetActive(false);
        ParticleEmitter& emitter = burst.AddComponent<ParticleEmitter>();
        emitter.Emitting = false;
        emitter.BurstOnEnable = 36;
        emitter.Speed = 4.5f;
        emitter.Gravity = 0.8f;
        emitter.Look = ParticleLook::Square;
        emitter.SpinSpeed = 540.0f;
        root.AddComponent<ShatterEffect>().Burst = &burst;
    }
    world.Activate(root);
    return block;
}

// The scene of both benchmarks; Shatter() breaks every block at once.
struct ObjectsScene
{
    // The game's component types and the repository's layer names and collision matrix, set before the
    // World is made (both idempotent: every scene asks again).
    bool prepared = []
    {
        // Members are initialised in declaration order, so this runs before the World below is
        // constructed; moving it after world would break that.
        RegisterAllTypes();
        Resources::SetDefaultRoot(TETHER_ASSETS_DIR);
        return true;
    }();
    World world{1};
    std::vector<Ref<DestroyableObstacle>> blocks;
    Ref<GameObject> level;

    explicit ObjectsScene(bool drawn)
    {
        world.GetTime().FixedDeltaTime = kStep;
        world.GetLog().SetQuiet(true);
        // The helper, and the camera, backdrop and light below, sit outside the level object, so
        // they outlive each Build.
        world.CreateObject("DestroyableObstacleHelper").AddComponent<DestroyableObstacleHelper>();
        if (drawn)
        {
            GameObject& cameraObject = world.CreateObject("Main Camera");
            cameraObject.SetTag(game::Tags::MAIN_CAMERA);
            cameraObject.GetTransform().SetPosition({0.0f, 5.0f, -15.0f});
            cameraObject.AddComponent<Camera>().FieldOfView = 55.0f;
            world.CreateObject("Environment").AddComponent<Backdrop>();
            world.CreateObject("Sun").AddComponent<DirectionalLight>();
        }
        Build(drawn);
    }

    // Replaces the whole level and leaves every block freshly shattered. The constructor calls it
    // for the first level, when there is no old one to destroy, and the benchmarks call it again
    // between frames.
    void Build(bool drawn)
    {
        if (GameObject* old = level.Get())
            world.DestroyImmediate(*old);
        GameObject& root = world.CreateObject("Level");
        level = &root;
        for (int row = 0; row < 3; ++row)
        {
            GameObject& wall = world.CreateObject("Wall", &root.GetTransform());
            wall.SetLayer(LayerMask::NameToLayer(world, game::Layers::WALL));
            wall.GetTransform().SetPosition(WallCenter(row));
            wall.AddComponent<BoxCollider>().Size = kWallSize;
            if (drawn)
                AddLook(world, wall.GetTransform(), MeshShape::Box, kWallSize, {0.74f, 0.62f, 0.52f, 1.0f});
        }
        blocks.clear();
        for (int i = 0; i < kBlocks; ++i)
        {
            DestroyableObstacle& block = AddBlock(world, BlockCenter(i), drawn);
            // Being under the level's root lets the next Build remove the block along with the
            // level.
            block.GetTransform().SetParent(&root.GetTransform());
            blocks.emplace_back(&block);
        }
        for (int i = 0; i < 2; ++i)
            AddFan(root, FanCenter(i), drawn);
        world.Frame(kStep); // builds the Bullet objects and runs the Starts; the balls enter their fans
        // The point passed is 0.6 below the centre, the middle of the block's bottom face. The
        // frame above must come first, so that the blocks have started.
        for (const Ref<DestroyableObstacle>& block : blocks)
            block->DestroyBlock(block->GetTransform().Position() - glm::vec3(0.0f, 0.6f, 0.0f));
    }

    void AddFan(GameObject& root, const glm::vec3& center, bool drawn)
    {
        GameObject& fan = world.CreateObject("Fan", &root.GetTransform());
        fan.GetTransform().SetPosition(center);
        BoxCollider& volume = fan.AddComponent<BoxCollider>();
        volume.Size = glm::vec3(7.0f, 2.0f, 2.0f);
        volume.IsTrigger = true;
        GameObject& blades = world.CreateObject("Blades", &fan.GetTransform());
        // The volume ends 3.5 from the fan's centre, so the blades sit just beyond its right-hand
        // face.
        blades.GetTransform().SetLocalPosition({3.6f, 0.0f, 0.0f});
        FanController& controller = fan.AddComponent<FanController>();
        controller.Rotator = &blades.GetTransform();
        controller.RotationSpeed = 540.0f;
        // The same strength as the force RawObjectsStep applies to each ball.
        controller.WindForce = 2.0f;
        if (drawn)
            AddLook(world, blades.GetTransform(), MeshShape::Box, {0.1f, 1.8f, 0.35f},
                    {0.85f, 0.9f, 0.95f, 1.0f});
        // A ball held in the fan's stream (no gravity, frozen z), as the rig's balls would cross it.
        GameObject& ball = world.CreateObject("Ball", &root.GetTransform());
        ball.SetTag(game::Tags::PLAYER);
        ball.SetLayer(LayerMask::NameToLayer(world, game::Layers::PLAYER));
        ball.GetTransform().SetPosition(center);
        ball.AddComponent<SphereCollider>().Radius = 0.35f;
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        body.UseGravity = false;
        body.Constraints = Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation;
        if (drawn)
            AddLook(world, ball.GetTransform(), MeshShape::Sphere, glm::vec3(0.7f), {0.2f, 0.5f, 1.0f, 1.0f});
    }
};

void ObjectsFrame(benchmark::State& state)
{
    ObjectsScene scene(false);
    int frame = 0;
    for (auto _ : state)
    {
        if (++frame % kRebuildFrames == 0)
        {
            state.PauseTiming();
            // Build runs a frame of its own, which falls in the paused part and is not counted.
            scene.Build(false);
            state.ResumeTiming();
        }
        scene.world.Frame(kStep);
    }
    benchmark::DoNotOptimize(scene.blocks.front()->IsDestroyed());
}
BENCHMARK(ObjectsFrame)->Unit(benchmark::kMicrosecond);

void ObjectsWindowedFrame(benchmark::State& state)
{
    constexpr int kWarmUp = 60;
    constexpr int kMeasured = 600;
    for (auto _ : state)
    {
        ObjectsScene scene(true);
        std::vector<double> frames;
        WindowOptions options;
        options.Offscreen = true;
        options.FixedStep = true;
        options.SyncEachFrame = true;
        options.MaxFrames = kWarmUp + kMeasured;
        int frame = 0;
        // The rebuild is not timed: it happens between frames.
        options.BeforeFrame = [&]
        {
            if (frame > 0 && frame % kRebuildFrames == 0)
                scene.Build(true);
        };
        options.AfterFrame = [&](const FrameTiming& timing)
        {
            // The old value is compared, so frames 0 to 59 are dropped as warm-up and 60 to 659
            // give the 600 samples.
            if (frame++ >= kWarmUp)
                frames.push_back(timing.Frame);
        };
        std::string error;
        if (!RunWindowed(scene.world, options, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        double total = 0.0;
        for (double f : frames)
            total += f;
        state.counters["p50_ms"] = Percentile(frames, 0.50) * 1e3;
        // With 600 samples the nearest rank is 594, so the six slowest frames lie above the
        // reported value. The factor turns seconds into milliseconds.
        state.counters["p99_ms"] = Percentile(frames, 0.99) * 1e3;
        state.SetIterationTime(total);
    }
}
// One iteration already runs all 660 frames. Manual time makes the reported figure the sum of the
// measured frames, without scene set-up, warm-up or rebuilds.
BENCHMARK(ObjectsWindowedFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
