// SurfaceCap: the box a flight probe met bounds later probes only while it stands unchanged behind the
// ball, and every bound it gives agrees with the real probe.

#include "game/player/SurfaceCap.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GameTestWorld.h"
#include "game/core/NameTables.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>

using namespace tether;
using namespace tether::test;

namespace
{
constexpr float kLength = 10.0f; // the probe's length
constexpr float kFrame = 1.0f / 60.0f;

class SurfaceCapTest : public ::testing::Test
{
public:
    GameTestWorld game;
    World& world = game.world;
    LayerMask mask;
    BoxCollider* plane = nullptr; // front face at z = 0, x and y within +-10
    SurfaceCap cap;

    SurfaceCapTest()
    {
        world.GetTime().FixedDeltaTime = kFrame; // one physics step per frame
        mask = LayerMask::GetMask(world, game::Layers::INPUT, game::Layers::DEFAULT);
        plane = &AddBox("Plane", game::Layers::INPUT, glm::vec3(0.0f, 0.0f, 0.05f), glm::vec3(20, 20, 0.1f));
    }

    BoxCollider& AddBox(const char* name, const char* layer, const glm::vec3& center, const glm::vec3& size)
    {
        GameObject& object = world.CreateInertObject(name);
        object.SetLayer(LayerMask::NameToLayer(world, layer));
        object.GetTransform().SetPosition(center);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.Size = size;
        world.Activate(object);
        return box;
    }

    std::optional<RaycastHit> Probe(const glm::vec3& origin)
    {
        return world.GetSystem<PhysicsWorld>().Raycast(origin, glm::vec3(0, 0, 1), kLength, mask);
    }

    // A probe from origin kept, then one physics step.
    void KeepFrom(const glm::vec3& origin)
    {
        cap.Keep(origin, Probe(origin));
        world.Frame(kFrame);
    }

    // The question a flight asks: is the ball no more than a unit in front of the surface behind it?
    bool Bounds(const glm::vec3& origin)
    {
        return cap.Bounds(origin, kLength, mask, origin.z + 1.0f + 1e-3f);
    }
};

// Wherever the kept plane gives a bound, the real probe meets a surface shallower than it; it gives one
// exactly where the ray crosses the plane's face from within a unit in front of it.
TEST_F(SurfaceCapTest, BoundsAgreeWithTheProbe)
{
    AddBox("Nearer", game::Layers::DEFAULT, glm::vec3(3.0f, 0.0f, -0.5f), glm::vec3(1, 1, 0.2f));
    KeepFrom(glm::vec3(0.0f, 0.0f, -1.0f));
    struct Case
    {
        glm::vec3 origin;
        bool bounds;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f}, true},   // where it was kept
        {{-9.9f, 9.9f, -0.2f}, true},  // near a corner, closer to the face
        {{3.0f, 0.0f, -1.0f}, true},   // a nearer box in between only makes the surface shallower
        {{0.0f, 0.0f, -1.01f}, false}, // more than a unit in front
        {{0.0f, 0.0f, -5.0f}, false},  // far in front
        {{10.5f, 0.0f, -1.0f}, false}, // beside the plane: the ray misses it
        {{10.0f, 0.0f, -1.0f}, false}, // on its edge
        {{0.0f, 0.0f, 0.0f}, false},   // on the face
        {{0.0f, 0.0f, 0.05f}, false},  // inside
        {{0.0f, 0.0f, 0.5f}, false},   // behind it
    };
    for (const Case& c : cases)
    {
        const bool bounds = Bounds(c.origin);
        EXPECT_EQ(bounds, c.bounds) << c.origin.x << ", " << c.origin.y << ", " << c.origin.z;
        if (bounds)
        {
            const std::optional<RaycastHit> hit = Probe(c.origin);
            ASSERT_TRUE(hit);
            EXPECT_LT(hit->Point.z, c.origin.z + 1.0f + 1e-3f - SurfaceCap::kSlack);
        }
    }
    // A shorter probe does not reach the face from a unit away.
    EXPECT_FALSE(cap.Bounds(glm::vec3(0.0f, 0.0f, -1.0f), 0.5f, mask, 0.001f));
    // Nor does a probe that does not see the plane's layer.
    EXPECT_FALSE(cap.Bounds(glm::vec3(0.0f, 0.0f, -1.0f), kLength,
                            LayerMask::GetMask(world, game::Layers::DEFAULT), 0.001f));
}

// Any change to the kept box that queries would see ends its bound.
TEST_F(SurfaceCapTest, ChangedBoxBoundsNothing)
{
    struct Change
    {
        const char* name;
        std::function<void(BoxCollider&)> apply;
    };
    const Change changes[] = {
        {"moved", [](BoxCollider& b) { b.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 3.05f)); }},
        {"moved sideways",
         [](BoxCollider& b) { b.GetTransform().SetPosition(glm::vec3(0.5f, 0.0f, -0.45f)); }},
        {"rotated", [](BoxCollider& b)
         { b.GetTransform().SetRotation(glm::angleAxis(0.3f, glm::vec3(0.0f, 1.0f, 0.0f))); }},
        {"scaled", [](BoxCollider& b) { b.GetTransform().SetLocalScale(glm::vec3(1.0f, 1.0f, 40.0f)); }},
        {"resized", [](BoxCollider& b) { b.Size = glm::vec3(20, 20, 6); }},
        {"recentred", [](BoxCollider& b) { b.Center = glm::vec3(0.0f, 0.0f, 2.0f); }},
        {"made a trigger", [](BoxCollider& b) { b.IsTrigger = true; }},
        {"switched off", [](BoxCollider& b) { b.SetEnabled(false); }},
        {"deactivated", [](BoxCollider& b) { b.GetGameObject().SetActive(false); }},
        {"moved to an unseen layer", [](BoxCollider& b)
         { b.GetGameObject().SetLayer(LayerMask::NameToLayer(b.GetWorld(), game::Layers::WALL)); }},
        {"destroyed", [](BoxCollider& b) { b.GetWorld().Destroy(b.GetGameObject()); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        BoxCollider& box = AddBox("Box", game::Layers::DEFAULT, glm::vec3(0.0f, 0.0f, -0.45f),
                                  glm::vec3(4, 4, 0.1f)); // front face at z = -0.5, nearer than the plane
        const Ref<GameObject> object = &box.GetGameObject();
        KeepFrom(glm::vec3(0.0f, 0.0f, -1.0f));
        // Only the box (its face at z = -0.5) bounds a probe from 1.3 units in front of the plane.
        ASSERT_TRUE(Bounds(glm::vec3(0.0f, 0.0f, -1.3f)));
        change.apply(box);
        world.Frame(kFrame);
        EXPECT_FALSE(Bounds(glm::vec3(0.0f, 0.0f, -1.3f)));
        if (GameObject* left = object.Get())
            world.Destroy(*left);
        world.Frame(kFrame);
    }
}

// Hits that cannot bound later probes keep nothing, and forget what was kept: each scene puts its object
// (or nothing) where the plane was met, its face a little in front of the ball, and is probed again.
struct Scene
{
    const char* name;
    void (*build)(SurfaceCapTest& test);
};

class SurfaceCapKeepTest : public SurfaceCapTest, public ::testing::WithParamInterface<Scene>
{
};

TEST_P(SurfaceCapKeepTest, KeepsOnlyAStaticUnrotatedSolidBox)
{
    const glm::vec3 origin(0.0f, 0.0f, -1.0f);
    KeepFrom(origin);
    ASSERT_TRUE(Bounds(origin)); // the plane bounds
    GetParam().build(*this);
    world.Frame(kFrame);
    KeepFrom(origin);
    EXPECT_FALSE(Bounds(origin));
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceCap, SurfaceCapKeepTest,
    ::testing::Values(Scene{"Miss", [](SurfaceCapTest& t) { t.plane->GetGameObject().SetActive(false); }},
                      Scene{"TiltedBox",
                            [](SurfaceCapTest& t)
                            {
                                BoxCollider& box =
                                    t.AddBox("Tilted", game::Layers::DEFAULT, glm::vec3(0.0f, 0.0f, -0.3f),
                                             glm::vec3(4, 4, 0.2f));
                                box.GetTransform().SetRotation(
                                    glm::angleAxis(0.3f, glm::vec3(0.0f, 1.0f, 0.0f)));
                            }},
                      Scene{"BoxOnABody",
                            [](SurfaceCapTest& t)
                            {
                                BoxCollider& box =
                                    t.AddBox("Body", game::Layers::DEFAULT, glm::vec3(0.0f, 0.0f, -0.3f),
                                             glm::vec3(4, 4, 0.2f));
                                Rigidbody& body = box.GetGameObject().AddComponent<Rigidbody>();
                                body.IsKinematic = true;
                                body.UseGravity = false;
                            }},
                      Scene{"Trigger",
                            [](SurfaceCapTest& t)
                            {
                                t.AddBox("Trigger", game::Layers::DEFAULT, glm::vec3(0.0f, 0.0f, -0.3f),
                                         glm::vec3(4, 4, 0.2f))
                                    .IsTrigger = true;
                            }},
                      Scene{"Sphere",
                            [](SurfaceCapTest& t)
                            {
                                GameObject& ball = t.world.CreateObject("Sphere");
                                ball.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 0.1f));
                                ball.AddComponent<SphereCollider>().Radius = 0.5f;
                            }}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
