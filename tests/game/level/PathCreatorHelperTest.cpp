// PathCreatorHelper: the spline's points copied into a new "PathCreator" path, forward and reversed,
// replacing the old one at once; Test's slice halves and Test2's arc-length placement.

#include "game/level/PathCreatorHelper.h"

#include "engine/core/World.h"
#include "engine/path/BezierPath.h"
#include "game/level/Test.h"
#include "game/level/Test2.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tether;

namespace
{
const std::vector<glm::vec3> kPoints{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}};

class PathCreatorTest : public ::testing::Test
{
protected:
    World world{1};
    PathCreatorHelper* helper = nullptr;
    Spline* spline = nullptr;

    void SetUp() override
    {
        GameObject& segment = world.CreateObject("Segment");
        GameObject& splineObject = world.CreateObject("Spline", &segment.GetTransform());
        splineObject.GetTransform().SetPosition(glm::vec3(0, 7, 0));
        spline = &splineObject.AddComponent<Spline>();
        spline->ControlPoints = kPoints;
        helper = &segment.AddComponent<PathCreatorHelper>();
        helper->Spline = spline;
    }
    BezierPath* Path() const { return helper->GetComponentInChildren<BezierPath>(true); }
};
} // namespace

TEST_F(PathCreatorTest, CopiesThePointsInOrderOrReversed)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        helper->IsReversed = reversed;
        helper->CreatePathCreator();
        const BezierPath* path = Path();
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->GetGameObject().GetName(), "PathCreator");
        EXPECT_EQ(path->GetTransform().Parent(), &helper->GetTransform());
        EXPECT_EQ(path->GetTransform().Position(), glm::vec3(0, 7, 0));
        EXPECT_EQ(path->GlobalNormalsAngle, 90.0f);
        // Four points at first, then one segment (three points) added when the next index is past the end:
        // six control points need seven path points, the last one left as the added anchor (the origin).
        ASSERT_EQ(path->NumPoints(), 7);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(path->Points[i], kPoints[reversed ? 5 - i : i]) << "point " << i;
        EXPECT_EQ(path->Points[6], glm::vec3(0.0f));
    }
}

TEST_F(PathCreatorTest, TheOldPathGoesAtOnce)
{
    helper->CreatePathCreator();
    Ref<GameObject> first = &Path()->GetGameObject();
    helper->CreatePathCreator();
    EXPECT_FALSE(first); // destroyed inside the call, not at the end of the frame
    EXPECT_EQ(helper->GetTransform().ChildCount(), 2); // the spline and the one new path
}

TEST_F(PathCreatorTest, APathOnTheHelpersOwnObjectLosesOnlyItsComponent)
{
    helper->GetGameObject().AddComponent<BezierPath>();
    helper->CreatePathCreator();
    EXPECT_EQ(helper->GetGameObject().GetComponent<BezierPath>(), nullptr);
    ASSERT_NE(Path(), nullptr);
    EXPECT_EQ(Path()->GetGameObject().GetName(), "PathCreator");
}

TEST(SplineExperiments, TestKeepsTheFirstHalfAndCopiesTheSecond)
{
    World world{1};
    GameObject& object = world.CreateObject("Spline");
    Spline& spline = object.AddComponent<Spline>();
    spline.ControlPoints = {{0, 0, 0}, {4, 0, 0}};
    object.AddComponent<tether::Test>().Spline = &spline;
    world.Frame(1.0f / 60.0f);
    // Sliced at the middle of the first curve: three points, h = 1.
    EXPECT_EQ(spline.ControlPoints, (std::vector<glm::vec3>{{0, 0, 0}, {2, 0, 0}}));
    const GameObject* copyObject = world.Find("Spline copy");
    ASSERT_NE(copyObject, nullptr);
    EXPECT_EQ(copyObject->GetComponent<Spline>()->ControlPoints,
              (std::vector<glm::vec3>{{2, 0, 0}, {4, 0, 0}}));
}

TEST(SplineExperiments, Test2PlacesTheFollowerAtSpeedTimesThreePointFour)
{
    World world{1};
    Spline& spline = world.CreateObject("Spline").AddComponent<Spline>();
    spline.ControlPoints = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    GameObject& rider = world.CreateObject("Rider");
    SplineFollow& follow = rider.AddComponent<SplineFollow>();
    follow.Spline = &spline;
    follow.Speed = 2.0f;
    world.CreateObject("Experiment").AddComponent<Test2>().m_splineFollow = &follow;
    world.Frame(0.0f); // no time passes: the follower stays where Test2 put it
    EXPECT_NEAR(rider.GetTransform().Position().x, 6.8f, 1e-3f);
    EXPECT_NEAR(follow.Offset, 6.8f / 5.0f, 1e-3f);
}
