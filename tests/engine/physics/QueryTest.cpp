// Ray casts, sphere casts and overlaps filtered by layer masks built from names, triggers hit or not,
// and the hit records they return.

#include "PhysicsFixture.h"
#include "engine/physics/LayerMask.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace tether;
using namespace tether::physicstest;

namespace
{
// Along +z from the origin, unit boxes unless said:
//   z = 1    "Glass"   Default, a trigger, 0.2 thick (front face 0.9)
//   z = 2    "Near"    Default (front face 1.5)
//   z = 5    "Wall"    Wall (front face 4.5)
//   z = 7    "Touch"   Input (front face 6.5)
//   z = 9    "Player"  Player, a kinematic ball of radius 0.5 (front 8.5)
//   z = 11   "Hidden"  Ignore Raycast (front 10.5)
class QueryTest : public PhysicsTest
{
protected:
    QueryTest()
    {
        StaticBox("Glass", {0, 0, 1}, {1, 1, 0.2f}).GetComponent<BoxCollider>()->IsTrigger = true;
        StaticBox("Near", {0, 0, 2}, {1, 1, 1});
        StaticBox("Wall", {0, 0, 5}, {1, 1, 1}, LayerMask::NameToLayer(world, "Wall"));
        StaticBox("Touch", {0, 0, 7}, {1, 1, 1}, LayerMask::NameToLayer(world, "Input"));
        GameObject& player = Ball("Player", {0, 0, 9});
        player.SetLayer(LayerMask::NameToLayer(world, "Player"));
        player.GetComponent<Rigidbody>()->IsKinematic = true;
        StaticBox("Hidden", {0, 0, 11}, {1, 1, 1}, LayerMask::NameToLayer(world, "Ignore Raycast"));
    }

    static std::string NameOf(const std::optional<RaycastHit>& hit)
    {
        return hit && hit->Collider ? hit->Collider->GetName() : "";
    }

    // A kinematic ball of radius 0.5 on Player at (0, 5, 15) with a larger touch sphere (radius 1) on
    // PlayerInput as a child: one body, two layers.
    GameObject& BallWithTouchSphere()
    {
        GameObject& ball = Ball("Ball", {0, 5, 15});
        ball.SetLayer(LayerMask::NameToLayer(world, "Player"));
        ball.GetComponent<Rigidbody>()->IsKinematic = true;
        GameObject& touch = world.CreateObject("TouchSphere", &ball.GetTransform());
        touch.SetLayer(LayerMask::NameToLayer(world, "PlayerInput"));
        touch.AddComponent<SphereCollider>().Radius = 1.0f;
        return ball;
    }
};

TEST_F(QueryTest, LayerNamesMakeMasks)
{
    EXPECT_EQ(LayerMask::GetMask(world, "Default").Value, 1u << 0);
    EXPECT_EQ(LayerMask::GetMask(world, "Wall", "Default").Value, (1u << 3) | 1u);
    EXPECT_EQ(LayerMask::GetMask(world, "PlayerInput", "NoSuchLayer").Value, 1u << 9);
    EXPECT_EQ(LayerMask::NameToLayer(world, "CrushBlock"), 8);
    EXPECT_EQ(LayerMask::NameToLayer(world, "NoSuchLayer"), -1);
}

TEST_F(QueryTest, CastsHitTheFirstColliderTheMaskAllows)
{
    enum class Kind
    {
        Ray,
        Sphere
    };
    struct Case
    {
        const char* name;
        Kind kind;
        float x; // sideways offset of the origin
        std::uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expected; // "" for no hit
        float distance;
    };
    const std::uint32_t everything = LayerMask::kEverything;
    const Case cases[] = {
        {"RayDefaultHitsTheTrigger", Kind::Ray, 0, LayerMask::GetMask(world, "Default"),
         QueryTriggers::UseGlobal, 100, "Glass", 0.9f},
        {"RayDefaultIgnoringTriggers", Kind::Ray, 0, LayerMask::GetMask(world, "Default"),
         QueryTriggers::Ignore, 100, "Near", 1.5f},
        {"RayWall", Kind::Ray, 0, LayerMask::GetMask(world, "Wall"), QueryTriggers::UseGlobal, 100, "Wall",
         4.5f},
        {"RayWallOrDefault", Kind::Ray, 0, LayerMask::GetMask(world, "Wall", "Default"),
         QueryTriggers::Ignore, 100, "Near", 1.5f},
        {"RayInput", Kind::Ray, 0, LayerMask::GetMask(world, "Input"), QueryTriggers::UseGlobal, 100, "Touch",
         6.5f},
        {"RayPlayer", Kind::Ray, 0, LayerMask::GetMask(world, "Player"), QueryTriggers::UseGlobal, 100,
         "Player", 8.5f},
        {"RayEmptyLayer", Kind::Ray, 0, LayerMask::GetMask(world, "PlayerInput"), QueryTriggers::UseGlobal,
         100, "", 0},
        {"RayTooShort", Kind::Ray, 0, LayerMask::GetMask(world, "Wall"), QueryTriggers::UseGlobal, 4.0f, "",
         0},
        {"RayEverythingReachesIgnoreRaycast", Kind::Ray, 0, LayerMask::GetMask(world, "Ignore Raycast"),
         QueryTriggers::UseGlobal, 100, "Hidden", 10.5f},
        {"RayOffsetMissesEverything", Kind::Ray, 0.8f, everything, QueryTriggers::Collide, 100, "", 0},
        // A sphere of radius 0.5 beside the boxes grazes their front edges: 0.3 across, so 0.4 before the
        // face.
        {"SphereDefaultGrazesNear", Kind::Sphere, 0.8f, LayerMask::GetMask(world, "Default"),
         QueryTriggers::Ignore, 100, "Near", 1.1f},
        {"SphereDefaultGrazesTheTrigger", Kind::Sphere, 0.8f, LayerMask::GetMask(world, "Default"),
         QueryTriggers::Collide, 100, "Glass", 0.5f},
        {"SphereWall", Kind::Sphere, 0.8f, LayerMask::GetMask(world, "Wall"), QueryTriggers::UseGlobal, 100,
         "Wall", 4.1f},
        {"SpherePlayerBall", Kind::Sphere, 0.8f, LayerMask::GetMask(world, "Player"),
         QueryTriggers::UseGlobal, 100, "Player", 9.0f - 0.6f},
        {"SphereEmptyLayer", Kind::Sphere, 0.8f, LayerMask::GetMask(world, "CrushBlock"),
         QueryTriggers::UseGlobal, 100, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const glm::vec3 origin(c.x, 0, 0);
        const std::optional<RaycastHit> hit =
            c.kind == Kind::Ray
                ? Physics().Raycast(origin, {0, 0, 1}, c.maxDistance, c.mask, c.triggers)
                : Physics().SphereCast(origin, 0.5f, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected);
        // Bullet's sweep rounds a box's edges by part of its collision margin (0.04): a grazing sphere
        // meets them up to 2 cm late.
        const float tolerance = c.kind == Kind::Ray ? 2e-3f : 0.025f;
        if (hit && *c.expected)
        {
            EXPECT_NEAR(hit->Distance, c.distance, tolerance);
        }
    }
}

TEST_F(QueryTest, HitRecordsCarryPointNormalColliderAndBody)
{
    const auto wall = Physics().Raycast({0.2f, 0.1f, 0}, {0, 0, 2}, 100, LayerMask::GetMask(world, "Wall"));
    ASSERT_TRUE(wall);
    EXPECT_NEAR(wall->Point.x, 0.2f, 1e-5f);
    EXPECT_NEAR(wall->Point.y, 0.1f, 1e-5f);
    EXPECT_NEAR(wall->Point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(wall->Normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(wall->Collider.Get(), world.Find("Wall")->GetComponent<BoxCollider>());
    EXPECT_FALSE(wall->Rigidbody); // static

    const auto player = Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask(world, "Player"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Rigidbody.Get(), world.Find("Player")->GetComponent<Rigidbody>());

    // The empty record reads as "nothing hit".
    const RaycastHit none = Physics().Raycast({0, 5, 0}, {0, 0, 1}).value_or(RaycastHit{});
    EXPECT_FALSE(none.Collider);
    EXPECT_FALSE(none.Rigidbody);
    EXPECT_EQ(none.Point, glm::vec3(0.0f));
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst)
{
    // The default mask leaves out "Ignore Raycast".
    std::vector<std::string> names;
    for (const RaycastHit& hit : Physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 100))
        names.push_back(hit.Collider->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Glass", "Near", "Wall", "Touch", "Player"}));
}

TEST_F(QueryTest, OverlapSphereFindsWhatItTouches)
{
    const auto names = [&](float radius, QueryTriggers triggers)
    {
        std::vector<std::string> found;
        for (const Ref<Collider>& collider :
             Physics().OverlapSphere({0, 0, 2}, radius, LayerMask::kEverything, triggers))
            found.push_back(collider->GetName());
        return found;
    };
    EXPECT_EQ(names(0.6f, QueryTriggers::Collide), (std::vector<std::string>{"Near"}));
    EXPECT_EQ(names(1.0f, QueryTriggers::Collide), (std::vector<std::string>{"Glass", "Near"}));
    EXPECT_EQ(names(1.0f, QueryTriggers::Ignore), (std::vector<std::string>{"Near"}));
    EXPECT_TRUE(names(0.2f, QueryTriggers::Collide).size() == 1); // inside Near
}

TEST_F(QueryTest, ColliderMovedByItsTransformIsFoundWhereItNowIs)
{
    world.Find("Wall")->GetTransform().SetPosition({0, 0, 20});
    Steps(1);
    const auto hit = Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask(world, "Wall"));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Distance, 19.5f, 1e-3f);
    // A collider switched off is not found at all.
    world.Find("Wall")->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask(world, "Wall")));
}

TEST_F(QueryTest, LayersThatLeaveAndComeBackAreFoundAgain)
{
    // Queries skip the broadphase when nothing in the world is on their layers: that shortcut must follow
    // colliders leaving, coming back, and coming back on another layer.
    const std::uint32_t walls = LayerMask::GetMask(world, "Wall");
    const std::uint32_t crush = LayerMask::GetMask(world, "CrushBlock");
    GameObject& wall = *world.Find("Wall");
    auto& box = *wall.GetComponent<BoxCollider>();
    box.SetEnabled(false);
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls));
    EXPECT_FALSE(Physics().SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 100, walls));
    EXPECT_TRUE(Physics().OverlapSphere({0, 0, 5}, 0.3f, walls).empty());
    box.SetEnabled(true);
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls)), "Wall");

    box.SetEnabled(false);
    wall.SetLayer(LayerMask::NameToLayer(world, "CrushBlock"));
    box.SetEnabled(true);
    Steps(1);
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls));
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, crush)), "Wall");
    EXPECT_EQ(NameOf(Physics().SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 100, crush)), "Wall");
    ASSERT_EQ(Physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 100, crush).size(), 1u);
    EXPECT_EQ(Physics().OverlapSphere({0, 0, 5}, 0.3f, crush).size(), 1u);
}

// Rays keep the objects on their mask's layers between queries: a collider leaving or joining those layers
// must show in the very next ray on the same mask.
TEST_F(QueryTest, RaysOnOneMaskSeeCollidersComeAndGo)
{
    const std::uint32_t walls = LayerMask::GetMask(world, "Wall");
    const int wallLayer = LayerMask::NameToLayer(world, "Wall");
    GameObject& far = StaticBox("Far", {0, 0, 20}, {1, 1, 1}, wallLayer);
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls)), "Wall");

    world.Find("Wall")->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls)), "Far");
    StaticBox("Closer", {0, 0, 3}, {1, 1, 1}, wallLayer);
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls)), "Closer");
    world.DestroyImmediate(*world.Find("Closer"));
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls)), "Far");
    // Several masks in turn, more than are kept at once, each still right.
    const char* masks[] = {"Default", "Wall", "Input", "Player", "Wall", "Default"};
    const char* firsts[] = {"Near", "Far", "Touch", "Player", "Far", "Near"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask(world, masks[i]),
                                           QueryTriggers::Ignore)),
                  firsts[i])
            << masks[i];
    far.SetActive(false);
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls));
}

// A trigger moving with a body is placed after each step, behind Bullet's back: its bounds must be brought
// up to date before a query, also for a body that came after the last query.
TEST_F(QueryTest, ATriggerMovingWithABodyIsFoundWhereTheStepLeftIt)
{
    const std::uint32_t defaults = LayerMask::GetMask(world, "Default");
    Steps(1);
    EXPECT_EQ(NameOf(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, defaults)), "Glass");

    GameObject& mover = Ball("Mover", {30, 0, 0});
    mover.SetLayer(LayerMask::NameToLayer(world, "Player"));
    Rigidbody& rb = *mover.GetComponent<Rigidbody>();
    rb.UseGravity = false;
    GameObject& sensor = world.CreateObject("Sensor", &mover.GetTransform());
    SphereCollider& sphere = sensor.AddComponent<SphereCollider>();
    sphere.Radius = 0.3f;
    sphere.IsTrigger = true;
    Steps(1);
    rb.SetVelocity({60, 0, 0}); // a metre a step: the old bounds are well clear of the new place
    for (int step = 1; step <= 3; ++step)
    {
        Steps(1);
        const float x = rb.Position().x;
        EXPECT_NEAR(x, 30.0f + step, 1e-3f);
        const auto hit = Physics().Raycast({x, -5, 0}, {0, 1, 0}, 10, defaults, QueryTriggers::Collide);
        EXPECT_EQ(NameOf(hit), "Sensor") << "step " << step;
    }
}

// A trigger set off from its body follows the body's pose, its offset turned with the body: unturned, and
// a quarter turn about Z (the offset's +Y then points along -X).
TEST_F(QueryTest, ATriggerOffsetFromItsBodyFollowsTheBodysTurn)
{
    const std::uint32_t defaults = LayerMask::GetMask(world, "Default");
    for (const bool turned : {false, true})
    {
        SCOPED_TRACE(turned ? "turned" : "unturned");
        GameObject& mover = Ball("Mover", {30, 0, 0});
        mover.SetLayer(LayerMask::NameToLayer(world, "Player"));
        Rigidbody& rb = *mover.GetComponent<Rigidbody>();
        rb.UseGravity = false;
        GameObject& sensor = world.CreateObject("Sensor", &mover.GetTransform());
        sensor.GetTransform().SetLocalPosition({0, 2, 0});
        SphereCollider& sphere = sensor.AddComponent<SphereCollider>();
        sphere.Radius = 0.3f;
        sphere.IsTrigger = true;
        Steps(1);
        if (turned)
            rb.SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
        rb.SetVelocity({60, 0, 0});
        Steps(2); // two metres on
        const glm::vec3 expected = turned ? glm::vec3(30.0f, 0, 0) : glm::vec3(32.0f, 2.0f, 0);
        const auto hit = Physics().Raycast(expected + glm::vec3(0, 0, -5), {0, 0, 1}, 10, defaults,
                                           QueryTriggers::Collide);
        EXPECT_EQ(NameOf(hit), "Sensor");
        world.DestroyImmediate(mover);
    }
}

TEST_F(QueryTest, StaticCollidersFollowMovesOfTheirAncestorsAndOfNewParents)
{
    // The steps look at static poses only after a change to one of them or to an ancestor; a re-parented
    // collider's new ancestors count from then on.
    const std::uint32_t walls = LayerMask::GetMask(world, "Wall");
    const auto distance = [&]
    {
        const auto hit = Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, walls);
        return hit ? hit->Distance : -1.0f;
    };
    GameObject& holder = world.CreateObject("Holder");
    GameObject& outer = world.CreateObject("Outer");
    Transform& wall = world.Find("Wall")->GetTransform();
    wall.SetParent(&holder.GetTransform());
    Steps(1);
    EXPECT_NEAR(distance(), 4.5f, 1e-3f);
    holder.GetTransform().SetPosition({0, 0, 3});
    Steps(1);
    EXPECT_NEAR(distance(), 7.5f, 1e-3f) << "moved with its parent";
    holder.GetTransform().SetParent(&outer.GetTransform());
    Steps(1);
    outer.GetTransform().SetPosition({0, 0, 10});
    Steps(1);
    EXPECT_NEAR(distance(), 17.5f, 1e-3f) << "moved with the new grandparent";
    Steps(3);
    EXPECT_NEAR(distance(), 17.5f, 1e-3f);

    // A collider enabled and moved between two steps.
    GameObject& late = StaticBox("Late", {0, 0, 30}, {1, 1, 1}, LayerMask::NameToLayer(world, "Wall"));
    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(1);
    late.GetTransform().SetPosition({0, 0, 40});
    Steps(1);
    EXPECT_NEAR(distance(), 39.5f, 1e-3f);
}

TEST_F(QueryTest, EachColliderOfABodyAnswersOnItsOwnLayer)
{
    GameObject& ball = BallWithTouchSphere();

    const auto cast = [&](float y, const char* layer) {
        return NameOf(Physics().Raycast({0, y, 0}, {0, 0, 1}, 100, LayerMask::GetMask(world, layer)));
    };
    EXPECT_EQ(cast(5.8f, "PlayerInput"), "TouchSphere");
    EXPECT_EQ(cast(5.8f, "Player"), "");     // only the touch sphere is that wide
    EXPECT_EQ(cast(5.0f, "Player"), "Ball"); // through the touch sphere to the ball
    const auto hit =
        Physics().Raycast({0, 5.8f, 0}, {0, 0, 1}, 100, LayerMask::GetMask(world, "PlayerInput"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Rigidbody.Get(), ball.GetComponent<Rigidbody>());
}

TEST_F(QueryTest, SphereCastsTestEachColliderOfABodyOnItsOwnLayer)
{
    // Met by a swept sphere of radius 0.1 instead of a ray.
    GameObject& ball = BallWithTouchSphere();

    const auto cast = [&](float y, const char* layer) {
        return Physics().SphereCast({0, y, 0}, 0.1f, {0, 0, 1}, 100, LayerMask::GetMask(world, layer));
    };
    EXPECT_EQ(NameOf(cast(5.8f, "PlayerInput")), "TouchSphere");
    EXPECT_EQ(NameOf(cast(5.8f, "Player")), ""); // 0.8 off the centre: past the ball's 0.5 + 0.1
    // Through the nearer touch sphere to the ball: its centre stops 0.6 before the ball's.
    const auto hit = cast(5.0f, "Player");
    ASSERT_TRUE(hit);
    EXPECT_EQ(NameOf(hit), "Ball");
    EXPECT_NEAR(hit->Distance, 15.0f - 0.6f, 0.025f);
    EXPECT_EQ(hit->Rigidbody.Get(), ball.GetComponent<Rigidbody>());
}
} // namespace

// Raycast meets boxes by an exact slab test; RaycastAll still asks Bullet's convex cast, which is iterative
// and stops within about a centimetre on a slanted face. Against a scaled box, turned or square to the world
// (the slab test takes a shorter way into a square one), they must name the same entry point, normal and
// distance, and agree on misses, including a ray that starts inside the box (left to Bullet) and one too
// short to reach it.
TEST_F(QueryTest, ClosestRayIntoAScaledBoxAgreesWithBulletsOwnCast)
{
    GameObject& turned = StaticBox("Turned", {20, 0, 5}, {2, 1, 3});
    turned.GetTransform().SetEulerAngles({10, 35, -20});
    turned.GetTransform().SetLocalScale({1.5f, 1, 0.5f});
    StaticBox("Square", {-20.3f, 0.7f, 5.1f}, {2, 1, 3}).GetTransform().SetLocalScale({1.5f, 1, 0.5f});
    struct Case
    {
        const char* name;
        glm::vec3 origin, direction; // about a box at (20, 0, 5)
    };
    const Case cases[] = {
        {"straight on", {20, 0, -2}, {0, 0, 1}},   {"slanted", {17, -1, 0}, {0.5f, 0.2f, 1}},
        {"from below", {20.3f, -6, 5}, {0, 1, 0}}, {"off the edge", {24, 3, 0}, {0, 0, 1}},
        {"from inside", {20, 0, 5}, {0, 0, 1}},    {"from behind", {20, 0.2f, 12}, {0, 0, -1}},
        {"too short", {20, 0, -2}, {0, 0, 0.01f}},
    };
    const std::uint32_t all = ~0u;
    for (const auto& [name, offset] : {std::pair<const char*, glm::vec3>{"Turned", {0, 0, 0}},
                                       std::pair<const char*, glm::vec3>{"Square", {-40.3f, 0.7f, 0.1f}}})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(fmt::format("{} {}", name, c.name));
            const glm::vec3 origin = c.origin + offset;
            const float length = c.direction == glm::vec3(0, 0, 0.01f) ? 2.0f : 30.0f;
            const std::optional<RaycastHit> slab = Physics().Raycast(origin, c.direction, length, all);
            const std::vector<RaycastHit> bullet = Physics().RaycastAll(origin, c.direction, length, all);
            const RaycastHit* nearest = nullptr;
            for (const RaycastHit& hit : bullet)
                if (hit.Collider && hit.Collider->GetName() == name)
                    nearest = &hit;
            ASSERT_EQ(NameOf(slab) == name, nearest != nullptr);
            if (!nearest)
                continue;
            EXPECT_NEAR(slab->Distance, nearest->Distance, 1e-2f);
            EXPECT_NEAR(glm::distance(slab->Point, nearest->Point), 0.0f, 1e-2f);
            EXPECT_NEAR(glm::distance(slab->Normal, nearest->Normal), 0.0f, 1e-2f);
        }
}

// Raycast meets a level's few dozen objects one by one, and leaves a larger world (and hits tied at one
// distance) to the broadphase tree. The two must name the same nearest box at the same distance: the same
// turned boxes, made far ones first or near ones first, alone (one by one) and with 80 more out of every
// ray's reach (the tree).
TEST(ClosestRayTest, NearestBoxIsTheSameMetOneByOneAsThroughTheTree)
{
    const auto cast = [](bool farFirst, int unreachable)
    {
        World world(7);
        world.GetTime().FixedDeltaTime = physicstest::kStep;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        constexpr int kBoxes = 12;
        for (int i = 0; i < kBoxes; ++i)
        {
            const float depth = 2.0f + 30.0f * static_cast<float>(farFirst ? kBoxes - i : i) / kBoxes;
            GameObject& box = world.CreateObject(fmt::format("Box{}", farFirst ? kBoxes - i : i));
            box.GetTransform().SetPosition({6 * unit(random) - 3, 6 * unit(random) - 3, depth});
            box.GetTransform().SetEulerAngles({90 * unit(random), 90 * unit(random), 90 * unit(random)});
            box.AddComponent<BoxCollider>().Size = {0.5f + 2 * unit(random), 0.5f + 2 * unit(random), 1};
        }
        for (int i = 0; i < unreachable; ++i)
            world.CreateObject("Far").AddComponent<BoxCollider>().GetTransform().SetPosition(
                {100, 3.0f * i, 0});
        std::vector<std::pair<std::string, float>> hits; // per ray: the box hit and how far, or ""
        for (int ray = 0; ray < 200; ++ray)
        {
            const glm::vec3 origin(6 * unit(random) - 3, 6 * unit(random) - 3, -1);
            const glm::vec3 direction = ray % 2 ? glm::vec3(0, 0, 1) : glm::vec3(unit(random) - 0.5f, 0, 1);
            const std::optional<RaycastHit> hit =
                world.GetSystem<PhysicsWorld>().Raycast(origin, direction, 40, ~0u);
            hits.emplace_back(hit ? hit->Collider->GetName() : "", hit ? hit->Distance : 0.0f);
        }
        return hits;
    };
    for (const bool farFirst : {true, false})
    {
        SCOPED_TRACE(farFirst ? "far ones first" : "near ones first");
        const auto alone = cast(farFirst, 0);
        EXPECT_EQ(alone, cast(farFirst, 80));
        EXPECT_GT(
            std::count_if(alone.begin(), alone.end(), [](const auto& hit) { return !hit.first.empty(); }),
            50); // the boxes stand in the rays' way
    }
}
