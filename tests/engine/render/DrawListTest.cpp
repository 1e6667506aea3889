// A frame's draw lists gathered from a headless World, no GL: what is culled, what casts shadows, the
// order meshes are drawn in, and the rope tubes' rings.
//
// The camera sits 10 units in front of the origin looking along +Z (60 degrees vertical field of view,
// 540 x 960 pixels), so at depth 10 (z = 0) the view is 2 x 3.25 units wide and 2 x 5.77 units high.

#include "engine/render/DrawList.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/Screen.h"
#include "engine/rope/Rope.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tether
{
namespace
{
glm::vec3 PositionOf(const MeshInstance& instance)
{
    return glm::vec3(instance.Model[3]);
}

class DrawListTest : public ::testing::Test
{
protected:
    World world{1};
    Camera* camera = nullptr;
    DrawList frame;

    void SetUp() override
    {
        world.GetLog().SetQuiet(true);
        Screen& screen = world.GetSystem<Screen>();
        screen.Width = 540;
        screen.Height = 960;
        GameObject& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &object.AddComponent<Camera>();
    }

    MeshRenderer& AddMesh(MeshShape shape, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f))
    {
        GameObject& object = world.CreateObject(std::string(EnumName(shape)));
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.Mesh = shape;
        return renderer;
    }

    bool Listed(glm::vec3 position) const
    {
        return std::any_of(frame.MeshInstances.begin(), frame.MeshInstances.end(),
                           [&](const MeshInstance& instance) { return PositionOf(instance) == position; });
    }

    // The centre of one ring of a tube: the mean of its distinct vertices (the last repeats the first).
    glm::vec3 RingCentre(std::size_t firstVertex, int ring, int sides) const
    {
        glm::vec3 sum(0.0f);
        const std::size_t start =
            firstVertex + static_cast<std::size_t>(ring) * static_cast<std::size_t>(sides + 1);
        for (int s = 0; s < sides; ++s)
            sum += frame.RopeMesh.Vertices[start + static_cast<std::size_t>(s)].Position;
        return sum / static_cast<float>(sides);
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_LT(glm::distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(DrawListTest, CullsMeshesWhoseBoundsLieOutsideTheView)
{
    camera->FarClipPlane = 100.0f;
    // A mesh is kept while a sphere of 1.12 x its largest scale around its centre touches the view. The
    // right side plane leans 18 degrees, so a centre d units beyond the right edge at z = 0 lies
    // d x 0.95 units outside it.
    struct Case
    {
        const char* name;
        glm::vec3 position;
        glm::vec3 scale;
        bool listed;
    };
    const Case cases[] = {
        {"in the middle", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), true},
        {"overlapping the right edge", {4.25f, 0.0f, 0.0f}, glm::vec3(1.0f), true},    // 0.95 outside
        {"past the right edge", {4.75f, 0.5f, 0.0f}, glm::vec3(1.0f), false},          // 1.43 outside
        {"past the edge, long enough", {4.75f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.5f}, true}, // 2.24 reach
        {"behind the eye", {0.0f, 0.0f, -12.0f}, glm::vec3(1.0f), false},
        {"beyond the far plane", {0.0f, 0.0f, 95.0f}, glm::vec3(1.0f), false},
    };
    for (const Case& c : cases)
        AddMesh(MeshShape::Box, c.position, c.scale);
    AddMesh(MeshShape::Box, {0.0f, -1.0f, 0.0f}).SetEnabled(false); // neither drawn nor culled

    frame.Gather(world);
    int culled = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Listed(c.position), c.listed);
        culled += c.listed ? 0 : 1;
    }
    EXPECT_FALSE(Listed({0.0f, -1.0f, 0.0f}));
    EXPECT_EQ(frame.Culled, culled);
    EXPECT_EQ(frame.MeshInstances.size(), std::size(cases) - static_cast<std::size_t>(culled));
}

TEST_F(DrawListTest, BatchesByShapeAndPatternWithBoxesLastAndEachBatchFrontToBack)
{
    const glm::vec3 nearWall{0.0f, 0.0f, 4.0f}, farBall{1.0f, 1.0f, 6.0f}, booster{0.0f, -2.0f, 3.0f},
        nearBall{-1.0f, 0.0f, 0.0f}, post{2.0f, 0.0f, 1.0f}, fadedPattern{0.0f, 2.0f, 5.0f},
        sign{0.0f, -3.0f, 2.0f}, dotted{1.0f, -1.0f, 6.0f}, striped{-1.0f, 1.0f, 7.0f};
    AddMesh(MeshShape::Box, dotted).Material.Pattern = MaterialPattern::Dots;
    AddMesh(MeshShape::Box, nearWall);
    AddMesh(MeshShape::Box, striped).Material.Pattern = MaterialPattern::Stripes;
    AddMesh(MeshShape::Sphere, farBall);
    AddMesh(MeshShape::Box, booster).Material.Pattern = MaterialPattern::Chevrons;
    AddMesh(MeshShape::Sphere, nearBall);
    AddMesh(MeshShape::Capsule, post);
    MeshRenderer& faded = AddMesh(MeshShape::Box, fadedPattern);
    faded.Material.Pattern = MaterialPattern::Dots;
    faded.Material.PatternColor.a = 0.0f; // a pattern that covers nothing draws plain
    AddMesh(MeshShape::Quad, sign);

    frame.Gather(world);
    struct Expected
    {
        MeshShape shape;
        MaterialPattern pattern;
        std::vector<glm::vec3> positions; // nearest first
    };
    const Expected expected[] = {
        {MeshShape::Sphere, MaterialPattern::None, {nearBall, farBall}},
        {MeshShape::Capsule, MaterialPattern::None, {post}},
        {MeshShape::Quad, MaterialPattern::None, {sign}},
        {MeshShape::Box, MaterialPattern::None, {nearWall, fadedPattern}},
        {MeshShape::Box, MaterialPattern::Stripes, {striped}},
        {MeshShape::Box, MaterialPattern::Dots, {dotted}},
        {MeshShape::Box, MaterialPattern::Chevrons, {booster}},
    };
    ASSERT_EQ(frame.MeshBatches.size(), std::size(expected));
    std::size_t next = 0;
    for (std::size_t b = 0; b < std::size(expected); ++b)
    {
        SCOPED_TRACE("batch " + std::to_string(b));
        const MeshBatch& batch = frame.MeshBatches[b];
        EXPECT_EQ(batch.Shape, expected[b].shape);
        EXPECT_EQ(batch.Pattern, expected[b].pattern);
        EXPECT_EQ(batch.First, next) << "batches follow each other in the instance list";
        ASSERT_EQ(batch.Count, expected[b].positions.size());
        for (std::size_t i = 0; i < batch.Count; ++i)
        {
            const MeshInstance& instance = frame.MeshInstances[batch.First + i];
            EXPECT_EQ(PositionOf(instance), expected[b].positions[i]);
            EXPECT_EQ(instance.Params.w, batch.Shape == MeshShape::Box ? 1.0f : 0.0f) << "box edges";
        }
        next += batch.Count;
    }
    EXPECT_EQ(next, frame.MeshInstances.size());
}

TEST(CastersReachBox, OnlyBoxesInACastersShadowOrNearItAreShadedByIt)
{
    // A ball of radius 0.5 at the origin; the light comes from the upper left front, so its shadow runs
    // down, right and back along `away`, widening as it goes.
    const std::vector<glm::vec4> casters = {glm::vec4(0.0f, 0.0f, 0.0f, 0.5f)};
    const glm::vec3 toLight = glm::normalize(glm::vec3(-0.35f, 0.6f, -0.72f));
    const glm::vec3 away = -toLight;
    const glm::vec3 side = glm::normalize(glm::cross(away, glm::vec3(0.0f, 1.0f, 0.0f)));
    struct Case
    {
        const char* what;
        glm::vec3 centre;
        glm::vec3 size;
        bool reached;
    };
    const Case cases[] = {
        {"a wall far behind, in the shadow", away * 40.0f, glm::vec3(2.0f, 2.0f, 1.0f), true},
        {"a small block far down the shadow, off its axis by less than its width", away * 60.0f + side * 3.0f,
         glm::vec3(0.5f), true},
        {"the same block off the axis by more than the shadow's width", away * 60.0f + side * 6.0f,
         glm::vec3(0.5f), false},
        {"a wall far on the light's side", toLight * 40.0f, glm::vec3(2.0f, 2.0f, 1.0f), false},
        {"a tower far to the side", side * 30.0f, glm::vec3(3.0f, 40.0f, 3.0f), false},
        {"a beam along the side whose far end crosses the shadow", side * 30.0f + away * 10.0f,
         glm::vec3(62.0f, 3.0f, 3.0f), true},
        {"a block beside the ball, out of its shadow: contact shade", side * 5.0f, glm::vec3(1.0f), true},
        {"a block just beyond the contact shade's reach", side * (kContactShadeReach * 0.5f + 1.0f),
         glm::vec3(1.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each box turned about the vertical so that its x axis runs along `side`.
        const float turn = std::atan2(-side.z, side.x);
        const glm::mat4 model = glm::scale(
            glm::rotate(glm::translate(glm::mat4(1.0f), c.centre), turn, glm::vec3(0.0f, 1.0f, 0.0f)),
            c.size);
        EXPECT_EQ(CastersReachBox(model, casters, toLight), c.reached);
    }
    EXPECT_FALSE(CastersReachBox(glm::scale(glm::mat4(1.0f), glm::vec3(1.0f)), {glm::vec4(0.0f)}, toLight))
        << "an empty slot shades nothing";
}

TEST_F(DrawListTest, BoxesNoCasterReachesGetBatchesOfTheirOwnInFrontToBackOrder)
{
    // The light shines straight ahead: the ball's shadow runs along +Z through the middle of the view.
    world.CreateObject("Sun").AddComponent<DirectionalLight>().Direction = {0.0f, 0.0f, 1.0f};
    AddMesh(MeshShape::Sphere, {0.0f, 0.0f, 0.0f}, glm::vec3(0.5f));
    const glm::vec3 contact{0.0f, 0.0f, 1.0f}, aside{3.0f, 3.0f, 30.0f}, inShadow{0.0f, 0.0f, 45.0f},
        farAside{-4.0f, 4.0f, 60.0f};
    for (const glm::vec3& position : {farAside, inShadow, contact, aside})
        AddMesh(MeshShape::Box, position);

    frame.Gather(world);
    const std::pair<glm::vec3, bool> expected[] = {
        {contact, true}, {aside, false}, {inShadow, true}, {farAside, false}};
    ASSERT_EQ(frame.MeshBatches.size(), 1 + std::size(expected));
    EXPECT_TRUE(frame.MeshBatches[0].Shaded) << "the sphere";
    for (std::size_t b = 0; b < std::size(expected); ++b)
    {
        SCOPED_TRACE("box batch " + std::to_string(b));
        const MeshBatch& batch = frame.MeshBatches[b + 1];
        ASSERT_EQ(batch.Count, 1u);
        EXPECT_EQ(PositionOf(frame.MeshInstances[batch.First]), expected[b].first);
        EXPECT_EQ(batch.Shaded, expected[b].second);
    }
}

TEST_F(DrawListTest, MeshesWhollyNearerThanTheHazeStartsGetBatchesWithoutIt)
{
    // The eye at z = -10, the haze from 30 units on (29.97 with the margin): a box's farthest corner
    // decides, other shapes their bounding sphere (1.12 x the largest scale past the centre).
    Backdrop& sky = world.CreateObject("Sky").AddComponent<Backdrop>();
    sky.HazeStart = 30.0f;
    sky.HazeEnd = 90.0f;
    struct Case
    {
        MeshShape shape;
        glm::vec3 position, scale;
        bool hazed;
    };
    const Case cases[] = {
        {MeshShape::Box, {0.0f, 0.0f, 10.0f}, glm::vec3(2.0f), false},    // farthest corner 21.05 away
        {MeshShape::Box, {0.0f, 0.0f, 15.0f}, {1.0f, 1.0f, 9.0f}, false}, // 29.51 (its sphere: 35.1)
        {MeshShape::Box, {0.0f, 0.0f, 15.5f}, {1.0f, 1.0f, 9.0f}, true},  // 30.01
        {MeshShape::Sphere, {0.0f, 0.0f, 15.0f}, glm::vec3(4.0f), false}, // 25 + 4.48
        {MeshShape::Sphere, {0.0f, 0.0f, 15.5f}, glm::vec3(4.0f), true},  // 25.5 + 4.48
    };
    MeshRenderer* previous = nullptr;
    for (const Case& c : cases)
    {
        if (previous)
            previous->SetEnabled(false);
        previous = &AddMesh(c.shape, c.position, c.scale);
        SCOPED_TRACE(std::string(EnumName(c.shape)) + " at z " + std::to_string(c.position.z));
        sky.HazeAmount = 0.5f;
        frame.Gather(world);
        ASSERT_EQ(frame.MeshBatches.size(), 1u);
        EXPECT_EQ(frame.MeshBatches[0].Hazed, c.hazed);
        sky.HazeAmount = 0.0f;
        frame.Gather(world);
        EXPECT_FALSE(frame.MeshBatches[0].Hazed) << "no haze at all";
    }
}

TEST_F(DrawListTest, ShadowCastersAreTheEnabledSpheresNearestTheViewAxis)
{
    // Distances from the view axis (the Z axis): behind 0, b 1, d 2, e 2, a 3, f 4.
    AddMesh(MeshShape::Sphere, {3.0f, 0.0f, 0.0f});                    // a
    AddMesh(MeshShape::Sphere, {0.0f, 0.2f, 0.0f}).CastShadow = false; // not a caster
    AddMesh(MeshShape::Box, {0.1f, 0.0f, 0.0f});                       // only spheres cast
    AddMesh(MeshShape::Sphere, {0.0f, 0.3f, 0.0f}).SetEnabled(false);  // not drawn at all
    AddMesh(MeshShape::Sphere, {0.0f, 1.0f, 5.0f}, glm::vec3(2.0f));   // b, radius 1
    AddMesh(MeshShape::Sphere, {0.0f, 0.0f, -20.0f});                  // behind the eye: culled, casts
    AddMesh(MeshShape::Sphere, {-2.0f, 0.0f, 0.0f});                   // d
    AddMesh(MeshShape::Sphere, {0.0f, -2.0f, 0.0f});                   // e, tied with d: after it
    AddMesh(MeshShape::Sphere, {4.0f, 0.0f, 0.0f});                    // f

    frame.Gather(world);
    const std::vector<glm::vec4> expected = {{0.0f, 0.0f, -20.0f, 0.5f},
                                             {0.0f, 1.0f, 5.0f, 1.0f},
                                             {-2.0f, 0.0f, 0.0f, 0.5f},
                                             {0.0f, -2.0f, 0.0f, 0.5f}};
    EXPECT_EQ(frame.ShadowCasters, expected);
    EXPECT_EQ(frame.Culled, 1);
}

TEST_F(DrawListTest, RopeTubesFollowTheSimulationElseTheListedPoints)
{
    GameObject& left = world.CreateObject("Left");
    left.GetTransform().SetPosition({-2.0f, 0.0f, 0.0f});
    GameObject& right = world.CreateObject("Right");
    right.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    GameObject& simulated = world.CreateObject("Simulated");
    Rope& rope = simulated.AddComponent<Rope>();
    rope.StartEnd = &left.GetTransform();
    rope.EndEnd = &right.GetTransform();
    rope.ParticleCount = 5;
    rope.RestLength = 4.0f;
    rope.ResetParticles();

    // Drawn from another object: the simulation's particles win over its own points.
    RopeRenderer& fromSimulation = world.CreateObject("SimulatedView").AddComponent<RopeRenderer>();
    fromSimulation.Rope = &simulated;
    fromSimulation.Points = {{0.0f, 5.0f, 0.0f}, {1.0f, 5.0f, 0.0f}};
    fromSimulation.Subdivisions = 3;
    fromSimulation.Sides = 6;

    RopeRenderer& fromPoints = world.CreateObject("Listed").AddComponent<RopeRenderer>();
    const std::vector<glm::vec3> points = {{0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 1.0f}};
    fromPoints.Points = points;
    fromPoints.Subdivisions = 4;
    fromPoints.Sides = 8;
    fromPoints.Material.Pattern = MaterialPattern::Stripes;

    world.CreateObject("Stub").AddComponent<RopeRenderer>().Points = {{0.0f, 0.0f, 0.0f}}; // no tube
    RopeRenderer& off = world.CreateObject("Off").AddComponent<RopeRenderer>();
    off.Points = points;
    off.SetEnabled(false);

    frame.Gather(world);
    ASSERT_EQ(frame.Ropes.size(), 2u);

    // 5 particles, 3 rings per span: 13 rings of 7 vertices, 12 segments of 6 quads.
    const RopeTube& first = frame.Ropes[0];
    EXPECT_EQ(first.FirstIndex, 0u);
    EXPECT_EQ(first.IndexCount, 12u * 6u * 6u);
    EXPECT_EQ(first.Pattern, MaterialPattern::None);
    ExpectNear(RingCentre(0, 0, 6), {-2.0f, 0.0f, 0.0f});
    ExpectNear(RingCentre(0, 6, 6), {0.0f, 0.0f, 0.0f});
    ExpectNear(RingCentre(0, 12, 6), {2.0f, 0.0f, 0.0f});

    // 3 points, 4 rings per span: 9 rings of 9 vertices after the first tube's 91, 8 segments of 8 quads.
    const RopeTube& second = frame.Ropes[1];
    const std::size_t base = 13 * 7;
    EXPECT_EQ(second.FirstIndex, first.IndexCount);
    EXPECT_EQ(second.IndexCount, 8u * 8u * 6u);
    EXPECT_EQ(second.Pattern, MaterialPattern::Stripes);
    ASSERT_EQ(frame.RopeMesh.Vertices.size(), base + 9 * 9);
    for (int i = 0; i < 3; ++i)
        ExpectNear(RingCentre(base, i * 4, 8), points[static_cast<std::size_t>(i)]);
    const auto begin = frame.RopeMesh.Indices.begin() + static_cast<std::ptrdiff_t>(second.FirstIndex);
    const auto [low, high] =
        std::minmax_element(begin, begin + static_cast<std::ptrdiff_t>(second.IndexCount));
    EXPECT_EQ(*low, base) << "each tube's indices reach only its own vertices";
    EXPECT_EQ(*high, frame.RopeMesh.Vertices.size() - 1);
}

// Steps at 50 Hz under frames at 60 Hz: a falling ball (and a child mesh it carries) is drawn between its
// last two physics poses, by the share of a step the frames have run past the last one, so that it moves
// on every frame; code that moves it between steps is drawn where it put it.
TEST_F(DrawListTest, MovingBodiesAreDrawnBetweenTheirLastTwoStepsByTheTimeLeftOver)
{
    world.GetTime().FixedDeltaTime = 0.02f;
    MeshRenderer& ball = AddMesh(MeshShape::Sphere, {0.0f, 2.0f, 0.0f});
    ball.GetGameObject().AddComponent<SphereCollider>();
    Rigidbody& body = ball.GetGameObject().AddComponent<Rigidbody>();
    GameObject& badge = world.CreateObject("Badge", &ball.GetTransform());
    badge.GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    badge.AddComponent<MeshRenderer>().Mesh = MeshShape::Box;

    const auto drawnAt = [&](MeshShape shape)
    {
        frame.Gather(world);
        for (const MeshBatch& batch : frame.MeshBatches)
            if (batch.Shape == shape)
                return PositionOf(frame.MeshInstances[batch.First]);
        ADD_FAILURE() << "nothing drawn";
        return glm::vec3(0.0f);
    };
    glm::vec3 before = body.Position(), after = before;
    double lastStep = world.GetTime().FixedTime;
    float lastDrawnY = 1e9f;
    for (int i = 0; i < 30; ++i)
    {
        world.Frame(1.0f / 60.0f);
        if (world.GetTime().FixedTime != lastStep)
        {
            lastStep = world.GetTime().FixedTime;
            before = after;
            after = body.Position();
        }
        const float fraction = world.StepFraction();
        ASSERT_GE(fraction, 0.0f);
        ASSERT_LT(fraction, 1.0f);
        const glm::vec3 drawn = drawnAt(MeshShape::Sphere);
        const glm::vec3 expected = before + (after - before) * fraction;
        EXPECT_NEAR(drawn.y, expected.y, 1e-4f) << "frame " << i;
        EXPECT_NEAR(drawnAt(MeshShape::Box).x, 0.5f, 1e-4f);
        EXPECT_NEAR(drawnAt(MeshShape::Box).y, drawn.y, 1e-4f); // the child rides with it
        if (i > 2)                                              // falls on every frame
        {
            EXPECT_LT(drawn.y, lastDrawnY) << "frame " << i << ": no motion drawn";
        }
        lastDrawnY = drawn.y;
    }

    ball.GetTransform().SetPosition({0.0f, 5.0f, 0.0f}); // moved by code: drawn there, not blended
    EXPECT_NEAR(drawnAt(MeshShape::Sphere).y, 5.0f, 1e-6f);
}

TEST_F(DrawListTest, WithoutACameraOnlyTheSkyIsGathered)
{
    Backdrop& backdrop = world.CreateObject("Sky").AddComponent<Backdrop>();
    backdrop.HazeStart = 20.0f;
    backdrop.HazeEnd = 10.0f; // ends before it starts: no haze
    camera->BackgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
    AddMesh(MeshShape::Sphere, {0.0f, 0.0f, 0.0f});
    AddMesh(MeshShape::Sphere, {50.0f, 0.0f, 0.0f});
    world.CreateObject("Rope").AddComponent<RopeRenderer>().Points = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    frame.Gather(world);
    ASSERT_TRUE(frame.HasCamera);
    EXPECT_EQ(frame.Background, camera->BackgroundColor);
    ASSERT_EQ(frame.MeshInstances.size(), 1u);
    ASSERT_EQ(frame.Ropes.size(), 1u);

    // The last frame's lists do not linger.
    camera->SetEnabled(false);
    frame.Gather(world);
    EXPECT_FALSE(frame.HasCamera);
    EXPECT_TRUE(frame.HasBackdrop);
    EXPECT_EQ(frame.Background, glm::vec4(0.19f, 0.30f, 0.47f, 1.0f));
    EXPECT_EQ(frame.SkyTop, glm::vec3(backdrop.TopColor));
    EXPECT_EQ(frame.Haze, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(frame.MeshInstances.empty());
    EXPECT_TRUE(frame.MeshBatches.empty());
    EXPECT_TRUE(frame.ShadowCasters.empty());
    EXPECT_EQ(frame.Culled, 0);
    EXPECT_TRUE(frame.Ropes.empty());
    EXPECT_TRUE(frame.RopeMesh.Vertices.empty());
}
} // namespace
} // namespace tether
