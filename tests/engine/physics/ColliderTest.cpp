// Collider shapes: their size in the simulation (with the object's scale) and their closest points.

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexCollider.h"

#include <glm/gtc/constants.hpp>

#include <functional>

using namespace tether;
using namespace tether::physicstest;

namespace
{
// Two tables of cases drive the tests, each case holding a callback that sets up one shape on an
// object the test has created. The first test drops the shape onto a floor in a World of its own
// and reads the height at which it settles. The second places the shape away from the origin and
// queries it directly, without running a frame. Expected values in both tables are written as if
// the floor or the object were at zero, so a new case can be worked out from the shape alone.
std::vector<glm::vec3> CubePoints(float half)
{
    std::vector<glm::vec3> points;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so i = 5 gives (half, -half, half) and the
    // eight values cover every corner once.
    for (int i = 0; i < 8; ++i)
        points.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
    return points;
}

using ColliderTest = PhysicsTest;

TEST_F(ColliderTest, ShapesRestOnTheGroundAtTheirScaledSize)
{
    struct Case
    {
        const char* name;
        // Adds only the collider and any scale; the test adds the Rigidbody afterwards, the same
        // way for every case.
        std::function<void(GameObject&)> build;
        float restHeight; // of the object's origin above the ground
    };
    const Case cases[] = {
        {"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>().Radius = 0.25f; }, 0.25f},
        {"SphereScaledTakesTheLargestAxis",
         [](GameObject& o)
         {
             // The largest axis, 3, scales the radius: 0.5 * 3 = 1.5.
             o.GetTransform().SetLocalScale({1, 2, 3});
             o.AddComponent<SphereCollider>().Radius = 0.5f;
         },
         1.5f},
        {"SphereCentreOffset",
         [](GameObject& o)
         {
             SphereCollider& s = o.AddComponent<SphereCollider>();
             // The default radius is 0.5, so the lowest point of the sphere is 0.5 above the
             // origin, and the origin ends up below the floor at -0.5.
             s.Center = {0, 1, 0};
         },
         -0.5f},
        {"BoxScaled",
         [](GameObject& o)
         {
             o.GetTransform().SetLocalScale({1, 3, 1});
             // Half of the scaled height: 0.5 * 3 / 2 = 0.75.
             o.AddComponent<BoxCollider>().Size = {1, 0.5f, 1};
         },
         0.75f},
        {"CapsuleUpright",
         [](GameObject& o)
         {
             CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
             c.Radius = 0.3f;
             // Height includes both caps, so the upright capsule rests at half of it, 1.0, and the
             // radius adds nothing.
             c.Height = 2.0f;
         },
         1.0f},
        {"CapsuleLyingAlongX",
         [](GameObject& o)
         {
             CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
             c.Radius = 0.3f;
             c.Height = 2.0f;
             // Lying along x, the capsule is held up by its radius alone.
             c.Direction = 0;
         },
         0.3f},
        {"ConvexCube", [](GameObject& o) { o.AddComponent<ConvexCollider>().Points = CubePoints(0.4f); },
         0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new World for each case keeps earlier bodies from piling up under the next one.
        World local(5);
        local.GetTime().FixedDeltaTime = kStep;
        GameObject& ground = local.CreateObject("Ground");
        // Half the floor's thickness below zero puts its top face at y = 0, so the body's y is
        // directly its rest height.
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().Size = {50, 1, 50};
        GameObject& body = local.CreateObject("Body");
        body.GetTransform().SetPosition({0, 3, 0});
        c.build(body);
        Rigidbody& rb = body.AddComponent<Rigidbody>();
        // Without this the upright capsule could topple and the height would no longer describe
        // the intended pose.
        rb.Constraints = Rigidbody::kFreezeRotation;
        // Three simulated seconds: the fall from y = 3 takes under one second, and the rest is for
        // settling.
        for (int i = 0; i < 180; ++i)
            local.Frame(kStep);
        // Bullet keeps a small collision margin around hulls.
        EXPECT_NEAR(rb.Position().y, c.restHeight, 0.03f);
    }
}

TEST_F(ColliderTest, ClosestPointIsOnTheSurfaceOrThePointItselfInside)
{
    struct Case
    {
        const char* name;
        std::function<Collider&(GameObject&)> build;
        glm::vec3 point;
        glm::vec3 expected;
    };
    const float root2 = glm::root_two<float>();
    const Case cases[] = {
        {"SphereOutside",
         [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
         {3, 0, 0},
         {0.5f, 0, 0}},
        {"SphereInside",
         [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
         {0.1f, 0.2f, 0},
         {0.1f, 0.2f, 0}},
        {"SphereScaledAndOffset",
         [](GameObject& o) -> Collider&
         {
             o.GetTransform().SetLocalScale(glm::vec3(2));
             SphereCollider& s = o.AddComponent<SphereCollider>();
             // The scale of 2 applies to the centre and the radius alike: centre at y = 2, radius
             // 1, top at y = 3.
             s.Center = {0, 1, 0};
             return s;
         },
         {0, 10, 0},
         {0, 3, 0}},
        {"BoxFace",
         [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
         {0.2f, 5, 0},
         {0.2f, 0.5f, 0}},
        {"BoxRotatedEdge",
         [](GameObject& o) -> Collider&
         {
             // Turned 45 degrees about y, the cube of side 2 shows a vertical edge along +x.
             o.GetTransform().SetRotation(EulerDegreesToQuat({0, 45, 0}));
             // Half the diagonal of a 2 by 2 square is the square root of 2, which is where the
             // edge meets the x axis. The query's height of 0.3 lies within the box and is kept.
             o.AddComponent<BoxCollider>().Size = glm::vec3(2);
             return *o.GetComponent<BoxCollider>();
         },
         {5, 0.3f, 0},
         {root2, 0.3f, 0}},
        {"BoxInside",
         [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
         {0.25f, -0.25f, 0.1f},
         {0.25f, -0.25f, 0.1f}},
        {"CapsuleCap",
         [](GameObject& o) -> Collider&
         {
             CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
             // Along x the tip of the cap is at half the height, 1.5.
             c.Height = 3.0f;
             c.Direction = 0;
             return c;
         },
         {5, 0, 0},
         {1.5f, 0, 0}},
        {"CapsuleSide",
         [](GameObject& o) -> Collider&
         {
             CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
             // The straight part reaches 1.5 - 0.5 = 1 to either side, so x = 0.7 is beside it and
             // the nearest point is straight down on the side, one radius out.
             c.Height = 3.0f;
             c.Direction = 0;
             return c;
         },
         {0.7f, 4, 0},
         {0.7f, 0.5f, 0}},
        {"ConvexFace",
         [](GameObject& o) -> Collider& { return o.AddComponent<ConvexCollider>(); },
         {3, 0.5f, 0},
         {1, 0.5f, 0}},
        {"ConvexCorner",
         [](GameObject& o) -> Collider& { return o.AddComponent<ConvexCollider>(); },
         {3, 3, -3},
         {1, 1, -1}},
        {"ConvexInside",
         [](GameObject& o) -> Collider& { return o.AddComponent<ConvexCollider>(); },
         {0.5f, 0.1f, 0},
         {0.5f, 0.1f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& object = world.CreateObject(c.name);
        object.GetTransform().SetPosition({10, 20, 30}); // away from the origin: the frame matters
        Collider& collider = c.build(object);
        // The convex cases leave their points to this step, which gives all of them a cube of side
        // 2; hence the faces at 1 in their expected values.
        if (auto* convex = dynamic_cast<ConvexCollider*>(&collider))
            convex->Points = CubePoints(1.0f);
        const glm::vec3 offset(10, 20, 30);
        // The query and the answer are both in world space, so the offset is added to the point
        // here and to the expected value below.
        const glm::vec3 closest = collider.ClosestPoint(c.point + offset);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(closest[axis], c.expected[axis] + offset[axis], 2e-4f) << "axis " << axis;
    }
}
} // namespace
