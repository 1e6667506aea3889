/*
 * Checks the conversions between world space and screen pixels, for perspective and orthographic
 * cameras, and the choice of the main camera. Screen points carry pixels in x and y, counted from
 * the bottom left, and the distance along the camera's Forward in z. The parameterised tests send
 * points, matrices and rays there and back through four cameras. A round trip would still pass if
 * both directions were mirrored alike, so the fixture tests also pin known points to known pixels.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>

using namespace tether;

namespace
{
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CameraFixture : ::testing::Test
{
    World world;
    // Owned by the world's object; valid as long as the fixture's World.
    Camera* camera = nullptr;

    void SetUp() override
    {
        // The screen size gives the camera its aspect, 540 / 960 = 0.5625, and puts the centre at
        // pixel (270, 480).
        Screen& screen = world.GetSystem<Screen>();
        screen.Width = 540;
        screen.Height = 960;
        GameObject& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        camera = &object.AddComponent<Camera>();
        // Ten units in front of the origin, looking along +Z as the game's cameras do.
        object.GetTransform().SetPosition({0, 0, -10});
    }
};
} // namespace

struct ProjectionCase
{
    const char* name;
    bool orthographic;
    glm::vec3 euler; // camera rotation, degrees
};

class CameraRoundTrip : public CameraFixture, public ::testing::WithParamInterface<ProjectionCase>
{
};

TEST_P(CameraRoundTrip, ScreenToWorldToScreenReturnsThePoint)
{
    camera->Orthographic = GetParam().orthographic;
    camera->GetTransform().SetEulerAngles(GetParam().euler);
    camera->GetTransform().SetPosition({1.5f, -2.0f, -10.0f});
    // Two opposite corners, the centre and two points in between, each at a different depth, so an
    // error that grows with depth or towards the edges shows.
    const glm::vec3 screenPoints[] = {
        {0, 0, 1}, {540, 960, 5}, {270, 480, 10}, {100, 700, 37.5f}, {13, 2, 0.5f}};
    for (const glm::vec3& screen : screenPoints)
    {
        SCOPED_TRACE(testing::Message() << screen.x << "," << screen.y << "," << screen.z);
        const glm::vec3 world = camera->ScreenToWorldPoint(screen);
        // This tolerance is in pixels for x and y; the one in the loop below is in world units.
        ExpectNear(camera->WorldToScreenPoint(world), screen, 1e-3f);
    }
    const glm::vec3 worldPoints[] = {{0, 0, 0}, {3, 4, 5}, {-2, 1, 20}};
    for (const glm::vec3& world : worldPoints)
    {
        SCOPED_TRACE(testing::Message() << world.x << "," << world.y << "," << world.z);
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world, 1e-4f);
    }
}

TEST_P(CameraRoundTrip, ProjectionMatricesAgreeWithTheConversions)
{
    // The renderer draws with Projection * View; a point must land where WorldToScreenPoint says.
    camera->Orthographic = GetParam().orthographic;
    camera->GetTransform().SetEulerAngles(GetParam().euler);
    // Starts from a chosen pixel and depth, so the matrices have a known answer to reach: x 120, y
    // 800.
    const glm::vec3 world = camera->ScreenToWorldPoint({120, 800, 12});
    const glm::vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(world, 1.0f);
    // The divide by w is what makes perspective shrink with distance. Pixel 120 of 540 is 0.222
    // across, so ndc.x should be about -0.556; pixel 800 of 960 gives ndc.y about 0.667.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.0f, 120.0f, 1e-2f);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960.0f, 800.0f, 1e-2f);
    const float depthNdc = clip.z / clip.w;
    EXPECT_GT(depthNdc, -1.0f); // between the near and far planes
    EXPECT_LT(depthNdc, 1.0f);
}

TEST_P(CameraRoundTrip, RayThroughAPointsScreenPositionPassesThroughIt)
{
    camera->Orthographic = GetParam().orthographic;
    camera->GetTransform().SetEulerAngles(GetParam().euler);
    const glm::vec3 target(2.0f, -3.0f, 4.0f);
    const glm::vec3 screen = camera->WorldToScreenPoint(target);
    // The ray starts on the near plane and runs forward, so it can only reach a target beyond that
    // plane.
    ASSERT_GT(screen.z, camera->NearClipPlane);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
    EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
    // The ray starts on the near plane.
    const Transform& transform = camera->GetTransform();
    // Measured along Forward, not as the distance from the camera: a slanted perspective ray
    // starts farther away than NearClipPlane, though still on the plane.
    EXPECT_NEAR(glm::dot(ray.Origin - transform.Position(), transform.Forward()), camera->NearClipPlane,
                1e-4f);
    // The dot product is the distance along the ray only because Direction has unit length, as
    // checked above.
    const float along = glm::dot(target - ray.Origin, ray.Direction);
    ExpectNear(ray.GetPoint(along), target, 1e-3f);
}

// The turned cases catch mistakes in rotation that cancel out for a camera facing +Z. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Camera, CameraRoundTrip,
                         ::testing::Values(ProjectionCase{"Perspective", false, {0, 0, 0}},
                                           ProjectionCase{"Orthographic", true, {0, 0, 0}},
                                           ProjectionCase{"PerspectiveTurned", false, {20, -35, 10}},
                                           ProjectionCase{"OrthographicTurned", true, {-15, 60, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFixture, PointAheadIsAtTheCentreAndPlusXIsRightPlusYIsUp)
{
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera->Orthographic = orthographic;
        // The camera stands at z = -10, so the origin is 10 units ahead, in the middle of the
        // screen in either projection.
        ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {270, 480, 10}, 1e-3f);
        const glm::vec3 right = camera->WorldToScreenPoint({1, 0, 0});
        EXPECT_GT(right.x, 270.0f);
        EXPECT_NEAR(right.y, 480.0f, 1e-3f);
        const glm::vec3 up = camera->WorldToScreenPoint({0, 1, 0});
        EXPECT_GT(up.y, 480.0f);
        EXPECT_NEAR(up.x, 270.0f, 1e-3f);
    }
}

TEST_F(CameraFixture, CameraTurnedToFacePlusXShowsPlusZOnTheLeft)
{
    // Yaw +90 degrees about Y turns Forward from +Z to +X in this left-handed frame; +Z is then on the left.
    camera->GetTransform().SetPosition({0, 0, 0});
    camera->GetTransform().SetEulerAngles({0, 90, 0});
    ExpectNear(camera->GetTransform().Forward(), {1, 0, 0}, 1e-6f);
    ExpectNear(camera->WorldToScreenPoint({10, 0, 0}), {270, 480, 10}, 1e-3f);
    // One unit towards +Z at depth 10 must land left of the centre column, which a right-handed
    // mix-up would put on the right.
    EXPECT_LT(camera->WorldToScreenPoint({10, 0, 1}).x, 270.0f);
}

TEST_F(CameraFixture, FrustumEdgesMapToTheScreenEdges)
{
    // Perspective: with a 90 degree vertical field of view the top edge at depth 10 is 10 units up.
    camera->FieldOfView = 90.0f;
    // Half the width is half the height times this: 10 * 0.5625 = 5.625 units at depth 10. Points
    // at z = 0 have that depth, as the camera is at z = -10.
    const float aspect = 540.0f / 960.0f;
    ExpectNear(camera->WorldToScreenPoint({10 * aspect, 10, 0}), {540, 960, 10}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({-10 * aspect, -10, 0}), {0, 0, 10}, 1e-2f);
    // Orthographic: half the height is OrthographicSize whatever the depth.
    camera->Orthographic = true;
    camera->OrthographicSize = 4.0f;
    // z = 30 is 40 units from the camera, yet the corner is still only 4 up and 2.25 across.
    ExpectNear(camera->WorldToScreenPoint({4 * aspect, 4, 30}), {540, 960, 40}, 1e-2f);
    // A bigger screen changes the pixels, not the framing.
    world.GetSystem<Screen>().Width = 1080;
    // Both sides double, so the aspect stays 0.5625 and the same world point must still hit the
    // corner, now at (1080, 1920). It also shows that the camera follows a change of Screen after
    // earlier conversions.
    world.GetSystem<Screen>().Height = 1920;
    ExpectNear(camera->WorldToScreenPoint({4 * aspect, 4, 30}), {1080, 1920, 40}, 1e-2f);
}

TEST_F(CameraFixture, OrthographicRaysAreParallelAndPerspectiveRaysSpread)
{
    camera->Orthographic = true;
    const Ray a = camera->ScreenPointToRay(glm::vec2(0, 0));
    const Ray b = camera->ScreenPointToRay(glm::vec2(540, 960));
    ExpectNear(a.Direction, {0, 0, 1}, 1e-6f);
    ExpectNear(b.Direction, {0, 0, 1}, 1e-6f);
    // The two pixels are the bottom-left and top-right corners, so the origins lie a full view
    // height apart, twice the half-height OrthographicSize.
    EXPECT_NEAR(b.Origin.y - a.Origin.y, 2.0f * camera->OrthographicSize, 1e-4f);

    camera->Orthographic = false;
    const Ray centre = camera->ScreenPointToRay(glm::vec2(270, 480));
    ExpectNear(centre.Direction, {0, 0, 1}, 1e-6f);
    // Same row as the centre but at the right edge, so the ray must lean towards +X.
    EXPECT_GT(camera->ScreenPointToRay(glm::vec2(540, 480)).Direction.x, 0.0f);
}

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera)
{
    World world;
    EXPECT_EQ(Camera::Main(world), nullptr);
    world.CreateObject("Untagged").AddComponent<Camera>();
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.SetTag("MainCamera");
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
    GameObject& disabled = world.CreateObject("Disabled");
    disabled.SetTag("MainCamera");
    disabled.AddComponent<Camera>().SetEnabled(false);
    // Each camera so far fails for one reason: no tag, an inactive object, or a disabled
    // component.
    EXPECT_EQ(Camera::Main(world), nullptr);

    GameObject& main = world.CreateObject("Main");
    main.SetTag("MainCamera");
    Camera& expected = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), &expected);
    // Hidden was created before Main, so once active it comes first. The answer must change at
    // once, which a remembered result from the call above would prevent.
    hidden.SetActive(true);
    EXPECT_EQ(Camera::Main(world)->GetGameObject().GetName(), "Hidden");
}
