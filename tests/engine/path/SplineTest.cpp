// Spline: evaluation through its points, slicing, copying and the arc-length table; BezierPath: the
// default segment, appended segments and change notification.

#include "engine/path/Spline.h"

#include "engine/core/World.h"
#include "engine/path/BezierPath.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

namespace
{
// Builds spline and path components in a World that is new for each test and compares what they
// return with positions worked out by hand. The fixture hands out a component whose control points
// are already filled in, and the comparison helper judges a whole vector by one distance, so the
// tolerance bounds the total error rather than each axis. The tests query geometry directly,
// except the follower test, which has to run frames because the rider moves only as the world
// updates.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

class PathTest : public ::testing::Test
{
protected:
    World world{1};
    Spline& MakeSpline(std::vector<glm::vec3> points)
    {
        Spline& spline = world.CreateObject("Spline").AddComponent<Spline>();
        spline.ControlPoints = std::move(points);
        return spline;
    }
};
} // namespace

TEST_F(PathTest, SplinePassesThroughItsControlPoints)
{
    const Spline& spline = MakeSpline({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    ExpectNear(spline.Evaluate(0, 0.0f), glm::vec3(0, 0, 0));
    ExpectNear(spline.Evaluate(0, 1.0f), glm::vec3(1, 2, 0));
    // The two-argument form takes a curve index and a parameter within that curve. Curve 1 runs
    // from point 1 to point 2, so its end is (3, 2, 1). Four points make three curves, which puts
    // the end of the global parameter at 3.
    ExpectNear(spline.Evaluate(1, 1.0f), glm::vec3(3, 2, 1));
    ExpectNear(spline.Evaluate(2.0f), glm::vec3(3, 2, 1)); // global parameter 2 = curve 2 at 0
    ExpectNear(spline.Evaluate(3.0f), glm::vec3(4, 0, 0));
    ExpectNear(spline.Evaluate(9.0f), glm::vec3(4, 0, 0)); // clamped
}

TEST_F(PathTest, StraightSplineIsEvaluatedLinearlyAndItsLengthIsExact)
{
    const Spline& spline = MakeSpline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    ExpectNear(spline.Evaluate(0, 0.5f), glm::vec3(1, 0, 0));
    SplineReparam reparam;
    reparam.Init(spline);
    EXPECT_NEAR(reparam.Length(), 4.0f, 1e-4f);
    // Each curve is 2 units long, so distance 3 is one whole curve plus half of the next, giving
    // 1.5.
    EXPECT_NEAR(reparam.DistanceToT(3.0f), 1.5f, 1e-3f);
    EXPECT_NEAR(reparam.TToDistance(1.5f), 3.0f, 1e-3f);
    EXPECT_EQ(reparam.DistanceToT(-1.0f), 0.0f);
    // Distances outside the table clamp to the ends: 0 below, and the curve count, 2, above.
    EXPECT_NEAR(reparam.DistanceToT(100.0f), 2.0f, 1e-6f);
}

TEST_F(PathTest, SliceInsertsTheCutPointAfterItsCurvesFirstPoint)
{
    const Spline& spline = MakeSpline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    const std::vector<glm::vec3> points = spline.Slice(1, 0.5f);
    ASSERT_EQ(points.size(), 4u);
    // Curve 1 spans x = 2 to 4, so its middle is x = 3. The new point takes index 2 and pushes the
    // old end to index 3.
    ExpectNear(points[2], glm::vec3(3, 0, 0));
    ExpectNear(points[3], glm::vec3(4, 0, 0));
}

TEST_F(PathTest, CopyIsASeparateObjectWithTheSamePoints)
{
    Spline& spline = MakeSpline({{0, 0, 0}, {1, 0, 0}});
    Spline& copy = spline.CreateCopy();
    EXPECT_NE(&copy.GetGameObject(), &spline.GetGameObject());
    EXPECT_EQ(copy.ControlPoints, spline.ControlPoints);
    copy.SetControlPoint(0, glm::vec3(5.0f));
    EXPECT_EQ(spline.ControlPoints[0], glm::vec3(0.0f));
}

TEST_F(PathTest, FollowerTravelsAtItsSpeedAlongTheCurve)
{
    Spline& spline = MakeSpline({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    GameObject& rider = world.CreateObject("Rider");
    SplineFollow& follow = rider.AddComponent<SplineFollow>();
    follow.Spline = &spline;
    follow.Speed = 1.5f;
    follow.Loop = false;
    // Sixty frames make one second, so speed 1.5 covers 1.5 units. That is short of the total
    // length of 4, so the end of the path plays no part.
    for (int i = 0; i < 60; ++i)
        world.Frame(1.0f / 60.0f);
    ExpectNear(rider.GetTransform().Position(), glm::vec3(1.5f, 0, 0), 1e-2f);
}

TEST_F(PathTest, BezierPathStartsWithOneSegmentAndNotifiesEveryEdit)
{
    GameObject& object = world.CreateObject("Path");
    object.GetTransform().SetPosition(glm::vec3(0, 5, 0));
    BezierPath& path = object.AddComponent<BezierPath>();
    EXPECT_EQ(path.NumPoints(), 4);
    EXPECT_EQ(path.NumSegments(), 1);
    // The object stands at y = 5 but the result has y = 0, so Evaluate answers in the path's own
    // space.
    ExpectNear(path.Evaluate(0, 0.0f), glm::vec3(-1, 0, 0));
    int changes = 0;
    path.OnChanged.AddListener([&] { ++changes; });
    path.AddSegmentToEnd(glm::vec3(4, 0, 0));
    // A segment shares its first anchor with the previous one and adds two handles and an end
    // anchor: 4 + 3 = 7.
    EXPECT_EQ(path.NumPoints(), 7);
    ExpectNear(path.Evaluate(1, 1.0f), glm::vec3(4, 0, 0));
    ExpectNear(path.Points[4], glm::vec3(2, 0, 0)); // a third of the way from (1, 0, 0)
    path.SetPoint(0, glm::vec3(0.0f));
    EXPECT_EQ(changes, 2);
    // The count starts from 0 after construction, so making the default segment is not counted as
    // an edit.
    EXPECT_EQ(path.Version(), 2u);
}
